# shellcheck shell=bash
# Sourced by the acoustic model's scripts. klettres_recordings prints "ID<TAB>WORD<TAB>FILE" for
# every English letter and word that klettres-data speaks (two speakers; "aw", "ch" and "th" are
# sounds, not words, and left out); ID is LANGUAGE-KIND-WORD, as en_GB-syllab-dog.
klettres_recordings() {
  local dir f w
  for dir in /usr/share/klettres/en/alpha /usr/share/klettres/en_GB/alpha /usr/share/klettres/en/syllab \
             /usr/share/klettres/en_GB/syllab; do
    [ -d "$dir" ] || continue
    for f in "$dir"/*.ogg; do
      w="$(basename "$f" .ogg | tr '[:upper:]' '[:lower:]')"
      case "$w" in aw|ch|th) continue ;; esac
      printf '%s\t%s\t%s\n' "$(basename "$(dirname "$dir")")-$(basename "$dir")-$w" "$w" "$f"
    done
  done
}
