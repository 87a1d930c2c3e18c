#!/bin/sh
# start-on-archive.sh APP CASE: starts the application offscreen in a home of its own whose
# "UserData.arch" is CASE (a damaged archive file, "nested-50000-deep" or "unreadable") and checks
# that it runs, draws a screenshot, and sets a damaged archive aside as "UserData.arch.damaged"
# (reported once) while leaving an unreadable one exactly as it was.
set -u
app=$1
case=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/parlora-archive-XXXXXX") || exit 1
trap 'chmod -R u+rwX "$work"; rm -rf "$work"' EXIT
documents=$work/home/Documents
archive=$documents/UserData.arch
mkdir -p "$documents"

fail() {
    echo "$case: $*"
    cat "$work/log.txt" 2>/dev/null
    exit 1
}

repeat() { # repeat TEXT COUNT
    i=0
    while [ $i -lt "$2" ]; do printf '%s' "$1"; i=$((i + 1)); done
}

# as_user: the command prefix that runs the application as an unprivileged user (empty when not
# root); permissions do not stop root, so an unreadable file is only unreadable to another user.
as_user=
start() {
    $as_user "$app" --home "$work/home" --screenshot "$work/shot.png" --after 2 >"$work/log.txt" 2>&1 ||
        fail "the application ended with status $?"
    [ -s "$work/shot.png" ] || fail "no screenshot was drawn"
}

case $case in
unreadable)
    # A read error is no verdict on the content: a folder where the file should be, and a file
    # without read permission (read by an unprivileged user when the tests run as root).
    mkdir "$archive"
    echo "the pupil's state" >"$archive/inside"
    start
    [ -d "$archive" ] && [ "$(cat "$archive/inside")" = "the pupil's state" ] || fail "the archive was changed"
    [ ! -e "$archive.damaged" ] || fail "an unreadable archive was set aside as damaged"
    rm -r "$archive"
    printf '%s' '{"archive":"parlora.keyed","version":1,"root":{"$dict":{}}}' >"$archive"
    cp "$archive" "$work/original"
    if [ "$(id -u)" = 0 ]; then
        chmod 755 "$work"
        chown -R 65534:65534 "$work/home"
        as_user="setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=$work/home XDG_RUNTIME_DIR=$work/home"
        touch "$work/shot.png" "$work/log.txt"
        chown 65534:65534 "$work/shot.png" "$work/log.txt"
    fi
    chmod 000 "$archive"
    start
    chmod 600 "$archive"
    cmp -s "$work/original" "$archive" || fail "the unreadable file was written over"
    [ ! -e "$archive.damaged" ] || fail "an unreadable file was set aside as damaged"
    exit 0
    ;;
nested-50000-deep)
    {
        printf '%s' '{"archive":"parlora.keyed","version":1,"root":{"$dict":{"lastCities":'
        repeat '[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[' 1000
        repeat ']]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]' 1000
        printf '%s' '}}}'
    } >"$archive"
    ;;
*)
    cp "$case" "$archive"
    ;;
esac
cp "$archive" "$work/original"
start
cmp -s "$work/original" "$archive.damaged" || fail "the archive was not set aside as UserData.arch.damaged"
reports=$(grep -c "set aside as UserData.arch.damaged" "$work/log.txt")
[ "$reports" = 1 ] || fail "reported $reports times instead of once"
