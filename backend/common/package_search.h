// Package search: where the baked application package is for the running
// binary. The window and the headless host both start from it.
#pragma once

#include <string>

namespace backend {

// The folder of the baked application package for the running binary (or
// LANEHOP_ASSETS when set).
std::string defaultAssetsDir();
// The package folder a binary in `executableFolder` (absolute, no trailing
// slash) uses: the first that exists of <folder>/package,
// <folder>/../share/lanehop/package (an install under any prefix), the build
// tree's package and the configured install's; <folder>/package when none does.
std::string assetsDirFor(const std::string& executableFolder);
// The sharp package beside `assetsDir` (its pictures baked finer, for a
// video bigger than the design; see the baker): `<assetsDir>-sharp` when it
// is a package that names its scale, else empty.
std::string sharpPackageFor(const std::string& assetsDir);

}  // namespace backend
