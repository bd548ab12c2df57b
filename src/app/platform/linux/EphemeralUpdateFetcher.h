#pragma once

#include "app/platform/UpdateFetching.h"
#include "app/platform/linux/UpdateFetchModule.h"

#include <memory>

namespace tappino {

// Downloads with nothing kept: a fresh network manager per fetch, no cookies sent or stored, no
// cache read or written, a time-out without progress and one for the whole download, and a size
// limit checked against the announced length and against the bytes as they arrive. The work is done
// by the download module, loaded at the first fetch; without it a fetch fails as without a network.
class EphemeralUpdateFetcher final : public UpdateFetching {
  public:
    struct Options : UpdateFetchOptions {
        // The module; empty: the one installed beside the program (or built beside it).
        std::string modulePath;
    };

    EphemeralUpdateFetcher();
    explicit EphemeralUpdateFetcher(Options options);
    ~EphemeralUpdateFetcher() override;

    void fetch(const QUrl& url, std::function<void(const UpdateFetchResult&)> done) override;

    // lib/tappino/ in the installed program's prefix; for a program or test run from the build
    // folder, the module built there. Empty when neither is found.
    static std::string defaultModulePath();

  private:
    Options m_options;
    std::unique_ptr<UpdateFetching> m_module;
};

}  // namespace tappino
