#!/usr/bin/env python3
"""Puts the web page's folder together from what the link wrote (shoucheng.js, .wasm, .data):

- the game's files under names that carry a hash of their content (shoucheng.<hash>.wasm), so that
  a server may let browsers keep them for a year; copies of an older build are removed;
- the page (index.html) told those names and their sizes, for its loading screen;
- the home-screen icons, drawn from the game's own art (rsvg-convert, ImageMagick's convert), and
  the manifest that names them;
- the service worker (sw.js), which keeps every file of this build in a cache named by the build's
  content hash;
- a .gz and a .br beside each file worth compressing (gzip, brotli), for the server to send instead.

    make_site.py --page DIR --web web/ --art assets/atlases --out site [--no-compress]
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

GAME_FILES = ["shoucheng.js", "shoucheng.wasm", "shoucheng.data"]
HASHED = re.compile(r"^shoucheng\.[0-9a-f]{12}\.(js|wasm|data)(\.gz|\.br)?$")
# The emblem on every icon, and the icons: (file, size in pixels, the emblem's share of the side).
# A maskable icon may be cut to a circle of 80% of its side, so its emblem stays well inside that.
EMBLEM = "ui/win.svg"
ICONS = [("icons/icon-192.png", 192, 0.86), ("icons/icon-512.png", 512, 0.86),
         ("icons/icon-maskable-512.png", 512, 0.62), ("icons/apple-touch-icon.png", 180, 0.8)]
# Lacquer red, lighter at the centre: the game's own palette.
ICON_GROUND = "radial-gradient:#c8312b-#6e1a14"
COMPRESSED = (".html", ".js", ".wasm", ".data", ".webmanifest")
SMALLEST_COMPRESSED = 1024


class SiteError(Exception):
    pass


def digest(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def newer(source, target):
    return not os.path.exists(target) or os.path.getmtime(source) > os.path.getmtime(target)


def run(command):
    try:
        subprocess.run(command, check=True, capture_output=True)
    except FileNotFoundError:
        raise SiteError(f"{command[0]} is missing (scripts/install-deps installs it)")
    except subprocess.CalledProcessError as error:
        raise SiteError(f"{' '.join(command)} failed:\n{error.stderr.decode(errors='replace')}")


def write_if_changed(path, text):
    data = text.encode()
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path, "wb") as f:
        f.write(data)


def draw_icons(art, out):
    emblem = os.path.join(art, EMBLEM)
    if not os.path.isfile(emblem):
        raise SiteError(f"{emblem} is missing: the icons are drawn from it")
    os.makedirs(os.path.join(out, "icons"), exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        for name, size, share in ICONS:
            target = os.path.join(out, name)
            if not newer(emblem, target) and not newer(__file__, target):
                continue
            drawn = os.path.join(work, "emblem.png")
            run(["rsvg-convert", "--keep-aspect-ratio", "-w", str(round(size * share)),
                 "-h", str(round(size * share)), emblem, "-o", drawn])
            run(["convert", "-size", f"{size}x{size}", ICON_GROUND, drawn, "-gravity", "center",
                 "-composite", "-strip", "PNG32:" + target + ".part"])
            os.replace(target + ".part", target)


def place_game_files(page, out):
    """Copies the game's files under hashed names; {plain name: (hashed name, size)}."""
    placed = {}
    for name in GAME_FILES:
        source = os.path.join(page, name)
        if not os.path.isfile(source):
            raise SiteError(f"{source} is missing: the link writes it")
        stem, ext = os.path.splitext(name)
        hashed = f"{stem}.{digest(source)[:12]}{ext}"
        target = os.path.join(out, hashed)
        if not os.path.exists(target):
            shutil.copyfile(source, target + ".part")
            os.replace(target + ".part", target)
        placed[name] = (hashed, os.path.getsize(target))
    keep = {hashed for hashed, _ in placed.values()}
    for entry in os.listdir(out):
        m = HASHED.match(entry)
        stale = m and entry[: len(entry) - len(m.group(2) or "")] not in keep
        # The folder of an older build held the game's files under their plain names.
        if stale or entry in GAME_FILES:
            os.remove(os.path.join(out, entry))
    return placed


def compress_one(source, ext, command):
    target = source + ext
    if not newer(source, target):
        return
    with open(target + ".part", "wb") as f:
        try:
            subprocess.run(command, check=True, stdout=f)
        except FileNotFoundError:
            raise SiteError(f"{command[0]} is missing (scripts/install-deps installs it)")
    os.replace(target + ".part", target)


def compress(out, names):
    """Writes a .gz and a .br of each file worth it (brotli's best takes seconds: they run side by side)."""
    jobs = []
    for name in names:
        source = os.path.join(out, name)
        if name.endswith(COMPRESSED) and os.path.getsize(source) >= SMALLEST_COMPRESSED:
            jobs.append((source, ".gz", ["gzip", "-9", "-n", "-c", source]))
            jobs.append((source, ".br", ["brotli", "-q", "11", "-c", source]))
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        for done in [pool.submit(compress_one, *job) for job in jobs]:
            done.result()


def build(page, web, art, out, compressed=True, index=None):
    """Writes the page's folder `out`; returns the build's hash (the service worker's cache name)."""
    os.makedirs(out, exist_ok=True)
    draw_icons(art, out)
    placed = place_game_files(page, out)
    with open(index or os.path.join(web, "index.html"), encoding="utf-8") as f:
        page_text = f.read()
    files = {name: {"url": hashed, "size": size} for name, (hashed, size) in placed.items()}
    if "@GAME_FILES@" not in page_text:
        raise SiteError("index.html has no @GAME_FILES@ for the game's files")
    write_if_changed(os.path.join(out, "index.html"),
                     page_text.replace("@GAME_FILES@", json.dumps(files, sort_keys=True)))
    shutil.copyfile(os.path.join(web, "manifest.webmanifest"), os.path.join(out, "manifest.webmanifest"))

    precached = ["index.html", "manifest.webmanifest"] + [name for name, _, _ in ICONS] + \
        [hashed for hashed, _ in placed.values()]
    whole = hashlib.sha256()
    for name in precached:
        whole.update(f"{name} {digest(os.path.join(out, name))}\n".encode())
    build_hash = whole.hexdigest()[:16]
    with open(os.path.join(web, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    write_if_changed(os.path.join(out, "sw.js"),
                     worker.replace("@BUILD@", build_hash).replace("@FILES@", json.dumps(precached)))
    if compressed:
        compress(out, precached + ["sw.js"])
    return build_hash


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--page", required=True, help="the folder the link wrote the game's files into")
    parser.add_argument("--web", required=True, help="the repository's web/ folder")
    parser.add_argument("--art", required=True, help="the game's atlases (assets/atlases)")
    parser.add_argument("--out", required=True, help="the page's folder")
    parser.add_argument("--no-compress", action="store_true", help="writes no .gz and .br files")
    args = parser.parse_args()
    try:
        build_hash = build(args.page, args.web, args.art, args.out, compressed=not args.no_compress)
    except (SiteError, OSError) as error:
        sys.exit(f"make_site: {error}")
    print(f"make_site: build {build_hash} in {args.out}")


if __name__ == "__main__":
    main()
