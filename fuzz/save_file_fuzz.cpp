// The save file as a hostile disk could leave it: the reader must never
// crash, the store over it must answer every read, and what the store saves
// must read back as the same values with no damage.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/base/log.h"
#include "engine/files/file_utils.h"
#include "engine/context/engine.h"
#include "engine/store/store_file.h"
#include "engine/store/user_default.h"
#include "fuzz_folder.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::Engine context;  // the store and the folders live in it
    static const bool quiet = (engine::setLogSink([](engine::LogLevel, const std::string&, const std::string&) {}), true);
    (void)quiet;
    const std::string folder = fuzzing::scratchFolder();
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) std::filesystem::remove_all(entry, ignored);
    const std::string path = folder + "/save.txt";
    fuzzing::writeInput(path, data, size);

    engine::store_file::Contents contents;
    engine::store_file::read(path, contents);

    engine::FileUtils::get().setWritablePath(folder);
    engine::UserDefault& store = engine::UserDefault::get();
    store.reload();
    for (const char* key : {"DEFAULT", "KEY_MONEY", "KEY_SELECT", "KEY_STATE", "KEY_BEST", "KEY_UNLOCK_3"}) {
        const int value = store.getIntegerForKey(key, -7, 0, 12);
        check(value == -7 || (value >= 0 && value <= 12));
        store.getBoolForKey(key, true);
    }
    {
        engine::UserDefault::Group group(store);
        store.setIntegerForKey("KEY_MONEY", 5);
        store.setBoolForKey("KEY_UNLOCK_3", true);
    }
    // What was saved reads back whole: the same lines, nothing damaged.
    const std::vector<std::string> saved = store.lines();
    engine::store_file::Contents again;
    if (engine::store_file::read(path, again) == engine::store_file::ReadResult::Read) {
        check(again.damagedLines == 0);
        store.reload();
        check(store.lines() == saved);
    }
    return 0;
}
