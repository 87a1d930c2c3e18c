#!/usr/bin/env bash
# compile-tests-with.sh COMMAND... -- COMPILER ARGUMENTS...: the test sources' compiler launcher. Runs COMMAND
# (another compiler, behind the compiler cache when there is one) with the ARGUMENTS the build gave COMPILER.
command=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  command+=("$1")
  shift
done
shift 2
exec "${command[@]}" "$@"
