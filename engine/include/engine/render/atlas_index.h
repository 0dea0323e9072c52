// AtlasIndex: where the package's pictures lie on its atlas pages, read from
// the package's "atlases.txt" (written by the picture baker), one line a
// picture:
//   NAME PAGE X Y WIDTH HEIGHT
// in the page's pixels, origin top-left; '#' starts a comment line.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/types.h"

namespace engine {

class AtlasIndex {
public:
    struct Entry {
        std::string picture;
        std::string page;
        Rect rect;
    };

    // Reads the index of the package in `folder` (ending with '/'). A package
    // without one has an empty index; a line that does not read as an entry
    // is left out, and one log line names the file.
    void read(const std::string& folder);
    const std::string& folder() const { return folder_; }
    bool wasRead() const { return read_; }

    const Entry* find(const std::string& picture) const;
    // The pages the index names, each once, in the order first named.
    std::vector<std::string> pages() const;
    // Every entry on `page`, in the index's order.
    std::vector<const Entry*> entriesOn(const std::string& page) const;

private:
    std::string folder_;
    bool read_ = false;
    std::vector<Entry> entries_;
    std::unordered_map<std::string, size_t> byPicture_;
};

}  // namespace engine
