#!/usr/bin/env python3
"""The browser's package, made from a native build's (scripts/web).

Usage: web-package.py NATIVE_BUILD PARTS_TABLE PAGE_GROUPS OUT_FOLDER MANIFEST_JS

From NATIVE_BUILD/package (and the sounds' sources in
NATIVE_BUILD/assets/audio_work) it writes into OUT_FOLDER one file a part of
the package, NAME.HASH.pack (the part's files one after another), and into
MANIFEST_JS the list the page fetches them by:
  {"parts": [{"name": N, "url": U, "bytes": B, "files": [[FILE, OFFSET, SIZE], ...]}, ...]}
in the order of PARTS_TABLE (backend/web/package_parts.txt says how files
are given to parts). On the way:
  - every picture lies on atlas pages of its own part only, packed again by
    NATIVE_BUILD/tools/web_pages/web_pages (no picture is also a file of
    its own: the engine takes it from its page); within a part, the
    pictures of each group of PAGE_GROUPS (backend/web/page_groups.txt) on
    pages of their own, each page only as large as its pictures need, and
    compressed again by optipng (the same pixels in a sixth fewer bytes);
  - the fonts hold only the characters the game draws (its texts are all
    printable ASCII): a tenth of their bytes; but those of the parts the
    game asks for (named asked...: the faces of players' names) are whole;
  - the music (the sounds of parts named music...) is Ogg Vorbis, encoded
    from the synthesiser's own WAV, a third of the MP3's bytes; "names.txt"
    maps the names the game asks for to the files held ("Music.mp3
    Music.ogg"), and the engine reads it with the package.
"""
import fnmatch
import hashlib
import importlib.util
import json
import os
import shutil
import subprocess
import sys
import tempfile

# Ogg Vorbis quality 0: about 64 kbit/s, against the MP3's 160.
VORBIS_QUALITY = "0"
LEFT_OUT = "-"
DEFAULT_PART = "screens"
DRAWN_CHARACTERS = "U+0020-007E"
# Parts fetched only when the game asks for them: their fonts draw players'
# names, in any script, and are kept whole.
ASKED = "asked"
# fontTools from Debian (python3-fonttools), for whichever python runs this.
SUBSET = [sys.executable if importlib.util.find_spec("fontTools") else "/usr/bin/python3", "-m", "fontTools.subset"]


def cut_font(source, out):
    subprocess.run(SUBSET + [source, f"--unicodes={DRAWN_CHARACTERS}", "--layout-features=*",
                             f"--output-file={out}"], check=True)


def squeeze_pages(folder):
    """Each atlas page (atlases.txt names them) through optipng, all at once."""
    with open(os.path.join(folder, "atlases.txt")) as index:
        pages = sorted({line.split()[1] for line in index if len(line.split()) == 6 and not line.startswith("#")})
    running = [subprocess.Popen(["optipng", "-quiet", "-o2", os.path.join(folder, page)]) for page in pages]
    for page, process in zip(pages, running):
        if process.wait() != 0:
            sys.exit(f"web-package.py: optipng failed on {page}")


def read_groups(path):
    rules = []
    with open(path) as table:
        for line in table:
            words = line.split("#", 1)[0].split()
            if words:
                rules.extend((words[0], pattern) for pattern in words[1:])
    return rules


def group_of(name, rules):
    for group, pattern in rules:
        if fnmatch.fnmatchcase(name, pattern):
            return group + "_"
    return ""


def read_table(path):
    rules, order = [], []
    with open(path) as table:
        for line in table:
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            part, patterns = words[0], words[1:]
            if part != LEFT_OUT and part not in order:
                order.append(part)
            rules.extend((part, pattern) for pattern in patterns)
    if DEFAULT_PART not in order:
        order.append(DEFAULT_PART)
    return rules, order


def part_of(name, rules):
    for part, pattern in rules:
        if fnmatch.fnmatchcase(name, pattern):
            return part
    return DEFAULT_PART


def atlas_pictures(package):
    with open(os.path.join(package, "atlases.txt")) as index:
        rows = [line.split() for line in index if line.strip() and not line.startswith("#")]
    return [row[0] for row in rows], {row[1] for row in rows}


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__.strip().splitlines()[2])
    native, table, groups_table, out, manifest_path = sys.argv[1:]
    package = os.path.join(native, "package")
    rules, order = read_table(table)
    group_rules = read_groups(groups_table)
    pictures, pages = atlas_pictures(package)
    on_pages = set(pictures)

    work = tempfile.mkdtemp(prefix="lanehop-web-package-")
    try:
        names = []  # (asked, held)
        for name in sorted(os.listdir(package)):
            part = part_of(name, rules)
            if name in on_pages or name in pages or name == "atlases.txt" or part == LEFT_OUT:
                continue
            if part.startswith("music") and name.endswith(".mp3"):
                held = name[:-4] + ".ogg"
                source = os.path.join(native, "assets", "audio_work", name[:-4] + ".levelled.wav")
                subprocess.run(["ffmpeg", "-v", "error", "-y", "-i", source, "-c:a", "libvorbis",
                                "-q:a", VORBIS_QUALITY, os.path.join(work, held)], check=True)
                names.append((name, held))
            elif name.endswith(".ttf") and not part.startswith(ASKED):
                cut_font(os.path.join(package, name), os.path.join(work, name))
            else:
                shutil.copy(os.path.join(package, name), work)
        with open(os.path.join(work, "names.txt"), "w") as f:
            f.write("# asked held: the package holds the second under the first's name\n")
            f.writelines(f"{asked} {held}\n" for asked, held in names)

        # The pictures, packed again by part, in the table's order, and
        # within a part by group (the part's common pages first).
        groups = os.path.join(work, "groups.txt")
        with open(groups, "w") as f:
            for part in order:
                in_part = [name for name in pictures if part_of(name, rules) == part]
                # The first part is the home screen's: it all shows at once.
                grouped = part != order[0]
                prefixes = [""] + sorted({group_of(name, group_rules) for name in in_part} - {""}) if grouped else [""]
                for prefix in prefixes:
                    for name in in_part:
                        if not grouped or group_of(name, group_rules) == prefix:
                            f.write(f"{part}_{prefix} {name}\n")
        tool = os.path.join(native, "tools", "web_pages", "web_pages")
        subprocess.run([tool, package, work, groups], check=True, stdout=subprocess.DEVNULL)
        os.remove(groups)
        squeeze_pages(work)
        page_part = {}
        with open(os.path.join(work, "atlases.txt")) as index:
            for line in index:
                words = line.split()
                if len(words) == 6 and not line.startswith("#"):
                    page_part[words[1]] = part_of(words[0], rules)

        parts = []
        for part in order:
            asked = {held: name for name, held in names}
            files = sorted(name for name in os.listdir(work)
                           if page_part.get(name, part_of(asked.get(name, name), rules)) == part)
            if not files:
                continue
            blob, listed = bytearray(), []
            for name in files:
                with open(os.path.join(work, name), "rb") as f:
                    data = f.read()
                listed.append([name, len(blob), len(data)])
                blob += data
            url = f"{part}.{hashlib.sha256(blob).hexdigest()[:16]}.pack"
            with open(os.path.join(out, url), "wb") as f:
                f.write(blob)
            parts.append({"name": part, "url": url, "bytes": len(blob), "files": listed})
            print(f"  part {part}: {len(files)} files, {len(blob) / 1e6:.2f} MB")
        with open(manifest_path, "w") as f:
            json.dump({"parts": parts}, f, separators=(",", ":"))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
