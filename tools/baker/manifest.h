// The list of picture names the package must hold (assets/pictures.txt).
#pragma once

#include <string>
#include <vector>

#include "picture.h"

namespace baker {

// Reads one name per line; blank lines and lines starting with '#' are skipped.
// Returns false (and says why on stderr) when the file cannot be read.
bool readManifest(const std::string& path, std::vector<std::string>& names);

// Compares the drawn pictures with the manifest; prints every name that is
// missing, drawn twice or drawn but not listed, and returns whether all match.
bool matchesManifest(const PictureList& pictures, const std::vector<std::string>& names);

}  // namespace baker
