// Manifest reading and checking: see manifest.h.
#include "manifest.h"

#include <fstream>
#include <iostream>
#include <set>

namespace baker {

// Loads the wanted names and compares them with the drawn ones in both directions. readManifest
// appends to `names` without clearing it, and matchesManifest prints each mismatch and carries on,
// so one run shows them all.
bool readManifest(const std::string& path, std::vector<std::string>& names) {
  std::ifstream in(path);
  if (!in) {
    std::cerr << "baker: cannot read the picture list " << path << "\n";
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    // A '#' marks a comment only as the very first character; leading spaces are kept as part of
    // the name.
    if (line.empty() || line[0] == '#') continue;
    names.push_back(line);
  }
  return true;
}

bool matchesManifest(const PictureList& pictures, const std::vector<std::string>& names) {
  bool ok = true;
  std::set<std::string> drawn;
  for (const Picture& p : pictures) {
    if (!drawn.insert(p.name).second) {
      std::cerr << "baker: " << p.name << " is drawn twice\n";
      ok = false;
    }
  }
  // As a set, a name listed twice in the manifest counts once and raises no complaint.
  const std::set<std::string> listed(names.begin(), names.end());
  for (const std::string& name : listed) {
    if (!drawn.count(name)) {
      std::cerr << "baker: no drawing for " << name << "\n";
      ok = false;
    }
  }
  for (const std::string& name : drawn) {
    if (!listed.count(name)) {
      std::cerr << "baker: " << name << " is drawn but not in the picture list\n";
      ok = false;
    }
  }
  return ok;
}

}  // namespace baker
