// The session file of a fluorescence project over arbitrary bytes, in a project folder that
// holds two tiny channel images: every name the reader hands on must lie in that folder.
#include "app/pages/FluorSessionFile.h"
#include "fuzz/app_files/FuzzFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

class FolderSink : public FluorSessionSink {
public:
    explicit FolderSink(std::string folder) : folder_(std::move(folder)) {}

    bool LoadChannelImage(int channel, const std::string& path) override
    {
        if (channel < 0 || channel >= FluorProject::kChannels)
            std::abort();
        return Inside(path) && std::ifstream(path, std::ios::binary).is_open();
    }
    int AddChannelImages(const std::string& folder, const std::array<FluorSessionImage, FluorProject::kChannels>&) override
    {
        if (folder != folder_)
            std::abort();
        return used_ - 1;
    }
    int AddImageFile(const FluorMergeRecord& merge, const std::string& path, const std::string&) override
    {
        if (merge.count < 0 || merge.count > FluorMergeRecord::kMaxChannels)
            std::abort();
        return Inside(path) ? used_++ : -1;
    }
    int used_ = 0;

private:
    bool Inside(const std::string& path) const
    {
        const std::string name = path.substr(folder_.size());
        if (path.compare(0, folder_.size(), folder_) != 0 || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
            std::abort();
        return true;
    }

    std::string folder_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzFile file(".flp");
    const std::string& path = file.Holding(data, size);
    static const std::string folder = [&] {
        const std::string parent = std::filesystem::path(path).parent_path().string() + "/";
        for (const char* name : {"Image_DAPI.TIF", "Image_GFP.TIF"})
            std::ofstream(parent + name, std::ios::binary) << "II*";
        return parent;
    }();
    FluorProject project;
    FolderSink sink(folder);
    ReadFluorSessionFile(folder, path.substr(folder.size()), project, sink);
    return 0;
}
