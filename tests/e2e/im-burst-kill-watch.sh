# Sourced by the burst-kill prepare scripts (sh), after `dir` and `imtool` are set.
# kill_at_first_stored PREFIX: in the background, kills the application (KILL) as soon as the pupil's store
# holds the first of the texts "PREFIX 1" .. "PREFIX 2000"; once the restarted application has stored all 2,000,
# Lucy says "all stored", which the restarted flow waits for. $dir/kill.log tells how many were stored at the kill.
kill_at_first_stored() {
    store="$PARLORA_HOME/Documents/IM/parlora_1001/messages.sqlite"
    stored_script="$(dirname "$0")/im-burst-stored.py"
    (
        while [ ! -s "$PARLORA_APP_PID" ]; do sleep 0.05; done
        python3 "$stored_script" "$store" "$1" --first > /dev/null
        kill -KILL "$(cat "$PARLORA_APP_PID")"
        echo "killed with $(python3 "$stored_script" "$store" "$1") of the burst stored"
        while [ "$(python3 "$stored_script" "$store" "$1")" -lt 2000 ]; do sleep 0.5; done
        imtool --as parlora_1002 send parlora_1001 "all stored" > /dev/null && echo "all stored"
    ) > "$dir/kill.log" 2>&1 < /dev/null &
}
