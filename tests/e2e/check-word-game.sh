#!/bin/sh
# check-word-game.sh DATA HOME: the game round and the challenge to the two ticked friends reached the server.
exec sh "$(dirname "$0")/check-word-rounds.sh" "$1" "$2" challenge
