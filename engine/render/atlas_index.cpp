// AtlasIndex: a plain text file of one entry a line.
#include "engine/render/atlas_index.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/base/log.h"

namespace engine {

// The folder is joined to the file name as it stands, so it must end with a separator. With no
// file there, the index is left empty but read_ is already true.
void AtlasIndex::read(const std::string& folder) {
    folder_ = folder;
    read_ = true;
    entries_.clear();
    byPicture_.clear();
    const std::string path = folder + "atlases.txt";
    std::ifstream in(path);
    if (!in) return;
    std::string line;
    int bad = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Entry e;
        float x = 0, y = 0, w = 0, h = 0;
        std::string rest;
        // Exactly six fields: with a seventh, as in "a.png p.png 0 0 32 32 x", the line counts as
        // bad.
        if (!(fields >> e.picture >> e.page >> x >> y >> w >> h) || (fields >> rest) || w <= 0 || h <= 0 || x < 0 ||
            y < 0) {
            ++bad;
            continue;
        }
        e.rect = Rect(x, y, w, h);
        // The map keeps the index the entry is about to take. For a repeated picture emplace
        // fails, so the first line wins and the later one is dropped uncounted.
        if (byPicture_.emplace(e.picture, entries_.size()).second) entries_.push_back(std::move(e));
    }
    if (bad > 0) logErrorItem(LogId::AtlasLinesLeftOut, "texture",
                              "%s: %d lines are not atlas entries and were left out", path.c_str(), bad);
}

// The pointer leads into entries_, so the next read() invalidates it.
const AtlasIndex::Entry* AtlasIndex::find(const std::string& picture) const {
    auto found = byPicture_.find(picture);
    return found == byPicture_.end() ? nullptr : &entries_[found->second];
}

// Pages come in the order the entries first name them.
std::vector<std::string> AtlasIndex::pages() const {
    std::vector<std::string> named;
    for (const Entry& e : entries_)
        if (std::find(named.begin(), named.end(), e.page) == named.end()) named.push_back(e.page);
    return named;
}

// Pointers into entries_, as from find(), in file order.
std::vector<const AtlasIndex::Entry*> AtlasIndex::entriesOn(const std::string& page) const {
    std::vector<const Entry*> on;
    for (const Entry& e : entries_)
        if (e.page == page) on.push_back(&e);
    return on;
}

}  // namespace engine
