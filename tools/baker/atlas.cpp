// Atlases: a skyline packer over the pictures, tallest first, onto pages of
// a fixed size; pictures too big for a page keep only their own files.
#include "atlas.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <thread>

namespace baker {
namespace {

constexpr int kPageSize = 2048;
constexpr int kBorder = 1;  // repeated edge pixels around each picture

struct Placed {
  const Baked* picture;
  int page, x, y;  // the picture's own top-left corner
};

struct PageOut {
  std::string name;
  int width, height;
};

struct PageSize {
  int width, height;
};

// The lowest place on a page's skyline where a w x h cell fits, leftmost
// among equals: the skyline is the height filled so far, column by column.
class Page {
public:
  Page() : skyline_(kPageSize, 0) {}

  // How tall the pictures placed so far reach.
  int height() const { return *std::max_element(skyline_.begin(), skyline_.end()); }
  // How far right they reach.
  int width() const {
    int right = kPageSize;
    while (right > 0 && skyline_[size_t(right - 1)] == 0) --right;
    return right;
  }

  bool place(int w, int h, int& x, int& y) {
    int bestX = -1, bestY = kPageSize;
    for (int left = 0; left + w <= kPageSize; ++left) {
      int top = *std::max_element(skyline_.begin() + left, skyline_.begin() + left + w);
      if (top + h <= kPageSize && top < bestY) bestX = left, bestY = top;
      // The next place worth trying starts where this column's height changes.
      while (left + 1 + w <= kPageSize && skyline_[left + 1] == skyline_[left]) ++left;
    }
    if (bestX < 0) return false;
    std::fill(skyline_.begin() + bestX, skyline_.begin() + bestX + w, bestY + h);
    x = bestX, y = bestY;
    return true;
  }

private:
  std::vector<int> skyline_;
};

std::vector<Placed> pack(const std::vector<Baked>& pictures, std::vector<PageSize>& sizes) {
  std::vector<const Baked*> order;
  for (const Baked& b : pictures) {
    const int w = cairo_image_surface_get_width(b.surface), h = cairo_image_surface_get_height(b.surface);
    if (w + 2 * kBorder <= kPageSize && h + 2 * kBorder <= kPageSize) order.push_back(&b);
  }
  auto height = [](const Baked* b) { return cairo_image_surface_get_height(b->surface); };
  auto width = [](const Baked* b) { return cairo_image_surface_get_width(b->surface); };
  std::stable_sort(order.begin(), order.end(), [&](const Baked* a, const Baked* b) {
    return height(a) != height(b) ? height(a) > height(b) : width(a) > width(b);
  });
  std::vector<Page> open;
  std::vector<Placed> placed;
  for (const Baked* b : order) {
    const int w = width(b) + 2 * kBorder, h = height(b) + 2 * kBorder;
    int x = 0, y = 0;
    size_t page = 0;
    while (page < open.size() && !open[page].place(w, h, x, y)) ++page;
    if (page == open.size()) {
      open.emplace_back();
      open.back().place(w, h, x, y);
    }
    placed.push_back({b, int(page), x + kBorder, y + kBorder});
  }
  sizes.clear();
  for (const Page& p : open) sizes.push_back({p.width(), p.height()});
  return placed;
}

// Copies the picture's premultiplied pixels as they are, its edge pixels
// spread one pixel out; a turned picture's border above and below stays
// clear (its ends still meet the next tile's).
void paint(cairo_t* cr, const Placed& p) {
  cairo_surface_t* s = p.picture->surface;
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  cairo_set_source_surface(cr, s, p.x, p.y);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_rectangle(cr, p.x - kBorder, p.y - kBorder, w + 2 * kBorder, h + 2 * kBorder);
  cairo_fill(cr);
  if (!p.picture->turned) return;
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_rectangle(cr, p.x - kBorder, p.y - kBorder, w + 2 * kBorder, kBorder);
  cairo_rectangle(cr, p.x - kBorder, p.y + h, w + 2 * kBorder, kBorder);
  cairo_fill(cr);
  cairo_restore(cr);
}

bool writePage(const std::vector<Placed>& placed, int page, int width, int height, const std::string& path) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  for (const Placed& p : placed)
    if (p.page == page) paint(cr, p);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  if (!ok) std::cerr << "baker: cannot write " << path << "\n";
  return ok;
}

}  // namespace

bool writeAtlases(const std::vector<Baked>& pictures, const std::string& folder) {
  return writeAtlasGroups({{"atlas_", pictures}}, folder, false);
}

bool writeAtlasGroups(const std::vector<AtlasGroup>& groups, const std::string& folder, bool trimmed) {
  std::vector<std::vector<Placed>> placed(groups.size());
  std::vector<PageOut> pages;
  std::vector<size_t> firstPage;  // of each group, in `pages`
  for (size_t g = 0; g < groups.size(); ++g) {
    std::vector<PageSize> sizes;
    placed[g] = pack(groups[g].pictures, sizes);
    firstPage.push_back(pages.size());
    for (size_t p = 0; p < sizes.size(); ++p)
      pages.push_back({groups[g].pagePrefix + std::to_string(p + 1) + ".png", trimmed ? sizes[p].width : kPageSize,
                       trimmed ? sizes[p].height : kPageSize});
  }
  std::vector<char> written(pages.size(), 0);
  std::vector<std::thread> threads;
  for (size_t g = 0; g < groups.size(); ++g)
    for (size_t p = firstPage[g]; p < (g + 1 < groups.size() ? firstPage[g + 1] : pages.size()); ++p)
      threads.emplace_back([&, g, p] {
        written[p] = writePage(placed[g], int(p - firstPage[g]), pages[p].width, pages[p].height,
                               folder + "/" + pages[p].name);
      });
  for (std::thread& t : threads) t.join();
  bool ok = std::all_of(written.begin(), written.end(), [](char w) { return w != 0; });

  std::ofstream index(folder + "/atlases.txt");
  index << "# picture page x y width height\n";
  size_t count = 0;
  for (size_t g = 0; g < groups.size(); ++g) {
    for (const Placed& p : placed[g]) {
      index << p.picture->name << ' ' << pages[firstPage[g] + size_t(p.page)].name << ' ' << p.x << ' ' << p.y << ' '
            << cairo_image_surface_get_width(p.picture->surface) << ' '
            << cairo_image_surface_get_height(p.picture->surface) << '\n';
      ++count;
    }
  }
  index.close();
  if (!index) {
    std::cerr << "baker: cannot write " << folder << "/atlases.txt\n";
    return false;
  }
  std::cout << "baker: " << count << " pictures on " << pages.size() << " atlas pages\n";
  return ok;
}

}  // namespace baker
