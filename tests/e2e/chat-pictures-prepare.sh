#!/bin/sh
# chat-pictures-prepare.sh BASE FLOW_DIR: an album of two pictures the chat cannot send, beside the flow, made the
# application's album ("media.albumFolder" in $PARLORA_CONFIG): huge.png, whose header states 20000 x 20000
# pixels, and cut.png, a 40 x 40 picture cut off after its header. Runs under run-demo-flow.sh.
set -u
album=$2/album
mkdir -p "$album" || exit 1
python3 - "$album" "$PARLORA_CONFIG" <<'PY' || exit 1
import json, struct, sys, zlib
album, config = sys.argv[1], sys.argv[2]
def header_only(path, width, height):
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    chunk = b"IHDR" + ihdr
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + struct.pack(">I", len(ihdr)) + chunk + struct.pack(">I", zlib.crc32(chunk)))
header_only(album + "/huge.png", 20000, 20000)
header_only(album + "/cut.png", 40, 40)
with open(config, encoding="utf-8") as f:
    settings = json.load(f)
settings.setdefault("media", {})["albumFolder"] = album
with open(config, "w", encoding="utf-8") as f:
    json.dump(settings, f, ensure_ascii=False)
PY
