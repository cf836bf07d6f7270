#!/usr/bin/env python3
"""The Windows zip: the .exe with its readme and the licence beside it, in
one folder, the same bytes from every build of a commit. Each file is dated
SOURCE_DATE_EPOCH (the Makefile sets it: debian/changelog's latest
entry's date unless given) and has a fixed mode, whatever the umask and the time zone, and no
other time or owner is stored.

    windows_zip.py ZIP FOLDER FILE...
"""
import os
import sys
import time
import zipfile


def main(zip_path, folder, *files):
    epoch = os.environ.get("SOURCE_DATE_EPOCH", "")
    if not epoch.isdigit():
        sys.exit("SOURCE_DATE_EPOCH is not set: make package sets it to debian/changelog's date")
    # A zip's dates go back no further than 1980.
    date = time.gmtime(max(int(epoch), 315532800))[:6]
    with zipfile.ZipFile(zip_path, "w") as archive:
        for path in sorted(files, key=os.path.basename):
            entry = zipfile.ZipInfo(f"{folder}/{os.path.basename(path)}", date)
            entry.create_system = 3  # Unix, so that the mode below is read
            executable = path.endswith(".exe")
            entry.external_attr = (0o100755 if executable else 0o100644) << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as data:
                archive.writestr(entry, data.read(), compresslevel=9)


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
