# Sourced by the stranger prepare scripts (sh): what a stranger against the demo school needs.
webcall="$(dirname "$0")/webcall.py"
# until_sign FILE: waits until the flow leaves FILE (a screenshot it takes at that step); ends the stranger when
# the run's data folder goes first (the flow is over).
until_sign() {
    while [ ! -e "$1" ]; do
        [ -d "$PARLORA_DATA" ] || exit 0
        sleep 0.2
    done
}
