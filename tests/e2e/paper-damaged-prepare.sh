#!/bin/sh
# paper-damaged-prepare.sh BASE FLOW_DIR
# Replaces the served paper 3102 of the demo copy ($PARLORA_DATA) with 20 kB of random bytes: a download
# that arrives whole but is no paper package.
set -u
head -c 20000 /dev/urandom > "$PARLORA_DATA/files/papers/3102.zip"
