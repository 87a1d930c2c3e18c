# Sourced by the top-level scripts: phase NAME COMMAND... runs COMMAND and prints the seconds it took,
# so every run shows where its minutes go.
phase() {
  local name=$1 started=$SECONDS status=0
  shift
  "$@" || status=$?
  echo "phase: $name took $((SECONDS - started)) s$([ "$status" -eq 0 ] || echo " and failed ($status)")"
  return "$status"
}
