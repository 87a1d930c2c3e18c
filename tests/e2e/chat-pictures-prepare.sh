#!/bin/sh
# chat-pictures-prepare.sh BASE FLOW_DIR: an album of two pictures the chat cannot send, beside the flow, made the
# application's album ("media.albumFolder" in $PARLORA_CONFIG): huge.png, whose header states 20000 x 20000
# pixels, and cut.png, 40 x 40 pixels, both cut off after their first rows; and a text from Lucy (parlora_1002),
# so that her conversation is listed. Runs under run-demo-flow.sh.
set -u
album=$2/album
mkdir -p "$album" || exit 1
"$PARLORA_BUILD/bin/imtool" --data "$PARLORA_DATA" --as parlora_1002 send parlora_1001 "Send me a photo" > /dev/null ||
    { echo "chat-pictures-prepare.sh: imtool send failed" >&2; exit 1; }
python3 - "$album" "$PARLORA_CONFIG" <<'PY' || exit 1
import json, struct, sys, zlib
album, config = sys.argv[1], sys.argv[2]
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
def cut_png(path, width, height):
    """A PNG whose image data stops after its first rows, with no end."""
    rows = zlib.compressobj()
    data = rows.compress(b"\0" * (1 + 4 * width) * 2) + rows.flush(zlib.Z_SYNC_FLUSH)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
                  chunk(b"IDAT", data))
cut_png(album + "/huge.png", 20000, 20000)
cut_png(album + "/cut.png", 40, 40)
with open(config, encoding="utf-8") as f:
    settings = json.load(f)
settings.setdefault("media", {})["albumFolder"] = album
with open(config, "w", encoding="utf-8") as f:
    json.dump(settings, f, ensure_ascii=False)
PY
