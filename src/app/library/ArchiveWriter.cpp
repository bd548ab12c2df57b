#include "app/library/ArchiveWriter.h"

#include "app/library/ArchiveReader.h"
#include "app/library/ToolProcess.h"
#include "app/library/WorkFolder.h"

namespace tappino {

std::optional<ArchiveWriter::Failure> ArchiveWriter::createZip(const std::string& folderToPack,
                                                               const std::string& workFolder,
                                                               const std::string& destination) {
    const std::string output = workFolder + "/out.zip";
    // -X leaves out owner and time extras; -y stores a link as a link, which any importer refuses,
    // instead of packing whatever it points at.
    auto tool = ToolProcess::start(ArchiveReader::packTool, {"-q", "-r", "-X", "-y", output, "."}, false,
                                   folderToPack);
    if (!tool)
        return Failure{};
    if (tool->wait() != 0 || !ArchiveReader::isRegularFile(output))
        return Failure{};
    if (auto error = replaceAtomically(output, destination))
        return Failure{true, *error};
    return std::nullopt;
}

}  // namespace tappino
