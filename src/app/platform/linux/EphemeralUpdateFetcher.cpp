/*
 * Hands downloads to a module loaded with dlopen at the first fetch, creating its UpdateFetching
 * through the factory the module exports. The module's path comes from the options, or else from
 * defaultModulePath. That path is the lib folder beside the installed program, or the build tree
 * when the running program lies inside it. When loading fails, the callback still receives a
 * network error, later from the event loop.
 */
#include "app/platform/linux/EphemeralUpdateFetcher.h"

#include "app/BuildConfig.h"

#include <QTimer>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace tappino {

namespace {

namespace fs = std::filesystem;

std::unique_ptr<UpdateFetching> loadModule(const std::string& path, const UpdateFetchOptions& options) {
    if (path.empty()) {
        std::fprintf(stderr, "Tappino: the download module %s is not installed\n", updateFetchModuleFile);
        return nullptr;
    }
    // Never closed: the network library it brings keeps threads and handlers of its own.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "Tappino: cannot load the download module: %s\n", ::dlerror());
        return nullptr;
    }
    const auto create = reinterpret_cast<UpdateFetchModuleFactory>(::dlsym(module, updateFetchModuleFactory));
    if (!create) {
        std::fprintf(stderr, "Tappino: %s is not the download module\n", path.c_str());
        return nullptr;
    }
    return std::unique_ptr<UpdateFetching>(create(&options));
}

}  // namespace

EphemeralUpdateFetcher::EphemeralUpdateFetcher() = default;
EphemeralUpdateFetcher::EphemeralUpdateFetcher(Options options) : m_options(std::move(options)) {}
EphemeralUpdateFetcher::~EphemeralUpdateFetcher() = default;

std::string EphemeralUpdateFetcher::defaultModulePath() {
    std::error_code error;
    // /proc/self/exe links to the running executable.
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    // For "/usr/bin/tappino" this gives "/usr/lib/tappino/" followed by the module's file name.
    const fs::path installed =
        executable.parent_path().parent_path() / "lib" / "tappino" / updateFetchModuleFile;
    if (fs::is_regular_file(installed, error))
        return installed.string();
    // Only a program of the build folder takes the module from there, never an installed one.
    const fs::path buildTree = fs::weakly_canonical(build::buildTree, error);
    if (error)
        return {};
    // std::mismatch compares the paths component by component. Unless every component of the build
    // tree matches the start of the executable's path, the program is outside the tree and gets no
    // module.
    if (std::mismatch(buildTree.begin(), buildTree.end(), executable.begin(), executable.end()).first !=
        buildTree.end())
        return {};
    const fs::path built = buildTree / "lib" / "tappino" / updateFetchModuleFile;
    return fs::is_regular_file(built, error) ? built.string() : std::string();
}

void EphemeralUpdateFetcher::fetch(const QUrl& url, std::function<void(const UpdateFetchResult&)> done) {
    // A failed load leaves m_module empty, so the next fetch tries to load the module again.
    if (!m_module)
        m_module =
            loadModule(m_options.modulePath.empty() ? defaultModulePath() : m_options.modulePath, m_options);
    if (m_module) {
        m_module->fetch(url, std::move(done));
        return;
    }
    // Later, as a failed download would end.
    QTimer::singleShot(0, [done = std::move(done)] {
        done(UpdateFetchResult{std::nullopt,
                               UpdateFetchError{UpdateFetchError::Code::network,
                                                QStringLiteral("The download module is missing.")}});
    });
}

}  // namespace tappino
