#!/usr/bin/env bash
# A throwaway IM server (prosody) for tests and ./run.sh, everything in one folder:
#   im-server.sh start DIR [DATA_DIR [RUN_CONFIG]]
#                                     writes prosody's configuration, a throwaway CA and server certificate
#                                     into DIR, starts prosody on free loopback ports, registers every IM
#                                     account of DATA_DIR/accounts.json (pupils and "imAccounts"), makes the
#                                     pairs of its "imFriends" mutual friends, and prints, one per line:
#                                     "c2sPort N", "httpPort N", "caFile PATH", "config PATH", "domain D".
#                                     With RUN_CONFIG (an application configuration file, as $PARLORA_CONFIG
#                                     names it), the im.* keys that reach this server are written into it.
#   im-server.sh pause DIR            stops the prosody of DIR and keeps its ports for a restart: no other server
#                                     of this checkout takes them meanwhile.
#   im-server.sh restart DIR          stops the prosody of DIR (if it runs) and starts it again with the same
#                                     configuration, ports and data (accounts and stored messages stay).
#   im-server.sh stop DIR             stops the prosody started in DIR (by its pid file), waits for it, and gives
#                                     up its ports.
# With IM_SERVER_OWNER=PID, the server is also stopped when that process ends (a test binary that crashed).
# With IM_PORTS="N ...", the ports are chosen among those only.
# The system's own prosody service is never used or touched. Passwords are never printed.
set -euo pipefail

domain=${IM_DOMAIN:-localhost}
upload="upload.$domain"
wait_seconds=${IM_WAIT_SECONDS:-60}
scripts=$(dirname "${BASH_SOURCE[0]}")

die() { echo "im-server.sh: $*" >&2; exit 1; }

# The waits and looks below start no process of their own: every test and flow starts a server, and on a
# virtual machine each process started costs some milliseconds of the whole machine's time.

# Whether something accepts connections on the loopback port (bash's /dev/tcp, opened for one builtin).
listening() { true 2> /dev/null 3<> "/dev/tcp/127.0.0.1/$1"; }

# pause SECONDS: read's time-out on a pipe that nothing writes to (the pipe is made once).
pause() {
  [ -n "${pause_fd:-}" ] || exec {pause_fd}<> <(:)
  read -r -t "$1" -u "$pause_fd" _ || true
}

# The ports the IM servers of this checkout hold: a file each, naming the folder of the server that holds it. A
# paused server keeps its ports, as another server starting meanwhile would take them, and the clients coming
# back would log in there. A claim whose folder is gone (a test that ended without stopping its server) is free.
claims=${IM_PORT_CLAIMS:-"$scripts/../build/im-ports"}

# claim PORT DIR: makes PORT the port of DIR's server, unless another server holds it (false then).
claim() {
  local file="$claims/$1" owner=""
  [ -d "$claims" ] || mkdir -p "$claims"
  set -C
  if { echo "$2" > "$file"; } 2> /dev/null; then set +C; return 0; fi
  set +C
  read -r owner < "$file" 2> /dev/null || true
  [ "$owner" != "$2" ] || return 0
  [ -n "$owner" ] && [ ! -d "$owner" ] || return 1
  echo "$2" > "$file"
  read -r owner < "$file" 2> /dev/null || true
  [ "$owner" = "$2" ]
}

# Sets c2s and http to the ports of DIR's configuration (empty when it has none).
configured_ports() {
  local line
  c2s="" http=""
  [ -f "$1/prosody.cfg.lua" ] || return 0
  while IFS= read -r line; do
    [[ $line =~ ^(c2s|http)_ports\ =\ \{\ ([0-9]+)\ \}$ ]] || continue
    if [ "${BASH_REMATCH[1]}" = c2s ]; then c2s=${BASH_REMATCH[2]}; else http=${BASH_REMATCH[2]}; fi
  done < "$1/prosody.cfg.lua"
}

# release DIR: gives up the ports of DIR's configuration that DIR's server holds.
release() {
  local c2s http port owner
  configured_ports "$1"
  for port in $c2s $http; do
    owner=""
    read -r owner < "$claims/$port" 2> /dev/null || continue
    [ "$owner" != "$1" ] || rm -f "$claims/$port"
  done
}

# free_port DIR [OTHER]: claims for DIR's server a random port other than OTHER that nothing listens on now and
# no server of this checkout holds (prosody's start is retried if another program takes it meanwhile). It lies
# below the system's range for the local ports of outgoing connections and of servers that ask for any free port:
# those come and go all the time.
free_port() {
  local port low=0 high=0 from=20000 span=40000 ports
  read -r low high < /proc/sys/net/ipv4/ip_local_port_range 2> /dev/null || true
  if [ "$low" -ge 12000 ]; then
    from=10000 span=$((low - 10000))
  elif [ "$high" -gt 0 ] && [ "$high" -le 63535 ]; then
    from=$((high + 1)) span=$((65535 - high))
  fi
  read -r -a ports <<< "${IM_PORTS:-}"
  for ((try = 0; try < 200; try++)); do
    if [ ${#ports[@]} -gt 0 ]; then
      port=${ports[RANDOM % ${#ports[@]}]}
    else
      port=$((from + (RANDOM * 32768 + RANDOM) % span))
    fi
    if [ "$port" != "${2:-}" ] && ! listening "$port" && claim "$port" "$1"; then echo "$port"; return; fi
  done
  die "no free port"
}

make_certificates() {
  local certs=$1
  mkdir -p "$certs"
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj "/CN=Parlora test CA" \
    -keyout "$certs/ca.key" -out "$certs/ca.crt" 2>/dev/null
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj "/CN=$domain" \
    -keyout "$certs/$domain.key" -out "$certs/$domain.csr" 2>/dev/null
  printf 'subjectAltName=DNS:%s,DNS:%s,IP:127.0.0.1\nbasicConstraints=CA:FALSE\n' "$domain" "$upload" > "$certs/ext.cnf"
  openssl x509 -req -in "$certs/$domain.csr" -CA "$certs/ca.crt" -CAkey "$certs/ca.key" -CAcreateserial \
    -days 2 -extfile "$certs/ext.cnf" -out "$certs/$domain.crt" 2>/dev/null
  cp "$certs/$domain.key" "$certs/$upload.key"
  cp "$certs/$domain.crt" "$certs/$upload.crt"
  rm -f "$certs/ca.key" "$certs/$domain.csr" "$certs/ext.cnf"
}

write_config() {
  local dir=$1 c2s=$2 http=$3 root="" modules
  modules=$(cd "$scripts/prosody-modules" && pwd)
  [ "$EUID" -eq 0 ] && root="run_as_root = true"
  cat > "$dir/prosody.cfg.lua" <<EOF
-- Written by scripts/im-server.sh at each start; loopback only, everything under this folder.
$root
pidfile = "$dir/prosody.pid"
data_path = "$dir/data"
admin_socket = "$dir/prosody.sock"
log = { info = "$dir/prosody.log" }
interfaces = { "127.0.0.1" }
c2s_ports = { $c2s }
c2s_interfaces = { "127.0.0.1" }
s2s_ports = { }
http_ports = { $http }
http_interfaces = { "127.0.0.1" }
https_ports = { }
http_external_url = "http://127.0.0.1:$http/"
http_default_host = "$upload"
plugin_paths = { "$modules" }
modules_enabled = { "roster", "saslauth", "tls", "offline", "mam", "smacks", "ping", "disco", "admin_shell", "posix",
                    "sqlite_journal" }
-- Every account's messages are archived for a week, so that a client that died with texts on the way fetches
-- them again at its next sign-in. Accounts, rosters, offline texts and the archive live in one SQLite file
-- (Debian's lua-dbi-sqlite3), in write-ahead-log mode (mod_sqlite_journal of scripts/prosody-modules): a page of
-- the archive is read by its index, whatever the archive's size, where the internal store read an account's
-- whole archive file for every page. The week decides what is kept; the item limit only stops an account's
-- archive from growing without end. A page holds 100 messages at most: the server sends a page in one go on
-- its single thread (about 0.2 ms a message), and everyone else's stanzas wait meanwhile. Pages carry no
-- count of the whole archive (the client does not use it, and counting costs a pass over the account's rows).
archive_expires_after = "1w"
storage_archive_item_limit = 1000000
default_archive_policy = true
max_archive_query_results = 100
mam_include_total = false
modules_disabled = { "s2s" }
authentication = "internal_hashed"
storage = "sql"
sql = { driver = "SQLite3", database = "prosody.sqlite" }
c2s_require_encryption = true
allow_registration = false
certificates = "$dir/certs"
ssl = { key = "$dir/certs/$domain.key", certificate = "$dir/certs/$domain.crt" }

VirtualHost "$domain"

Component "$upload" "http_file_share"
  http_file_share_size_limit = 16 * 1024 * 1024
EOF
}

# "user password" for every IM account of accounts.json: the pupils (IM name "<domainId>_<userId>") and
# the extra accounts that only chat or send notices. Once the school server has stored its data, the IM
# passwords stand apart in im-passwords.json beside it; both forms are read.
im_accounts() {
  local secrets
  secrets="$(dirname "$1")/im-passwords.json"
  [ -f "$secrets" ] || secrets=/dev/null
  jq -r --slurpfile kept <(cat "$secrets"; echo '{}') '
    ($kept[0].accounts // []) as $apart |
    (.accounts[]? | . as $account |
       (.imPassword // ($apart[] | select(.domainId == $account.domainId and .userName == $account.userName)
                                 | .imPassword)) as $password |
       [(.domainId + "_" + (.reply | capture("userId.:(?<id>[0-9]+)").id)), $password]),
    ((.imAccounts // $kept[0].imAccounts // [])[] | [.imUser, .imPassword]) | @tsv' "$1"
}

# Sets REPLY to a Lua string literal of its argument (for the admin console).
lua_string() {
  local text=${1//\\/\\\\}
  REPLY="\"${text//\"/\\\"}\""
}

# Registers every "user password" line of its input on the running server of DIR, all through one admin
# console (one prosodyctl for all of them, not one each). The passwords go through a pipe from the shell's own
# printf, never on a command line; the console answers each command with a line (its exit status says nothing
# of them), and every account must be answered as created, else its answers (never the commands) are shown.
register_accounts() {
  local dir=$1 user password jid commands="" count=0 answers created
  while IFS=$'\t' read -r user password; do
    [ -n "$user" ] || continue
    lua_string "$user@$domain"
    jid=$REPLY
    lua_string "$password"
    commands+="user:create($jid, $REPLY)"$'\n'
    count=$((count + 1))
  done
  [ "$count" -gt 0 ] || return 0
  answers=$(printf '%s' "$commands" | prosodyctl --config "$dir/prosody.cfg.lua" shell 2> /dev/null | grep -F "prosody> " || true)
  created=$(grep -cF "OK: User created" <<< "$answers" || true)
  [ "$created" = "$count" ] || die "could not register the IM accounts ($created of $count created): $answers"
}

# "a b" for every pair of IM users of accounts.json that are friends from the start.
im_friends() {
  jq -r '.imFriends[]? | select(length == 2) | @tsv' "$1"
}

# Makes A and B mutual friends with imtool ($IMTOOL, else build/bin/imtool of this checkout), through the
# running server, as the application itself would.
befriend() {
  local dir=$1 data=$2 a=$3 b=$4
  local imtool=${IMTOOL:-"$scripts/../build/bin/imtool"}
  [ -x "$imtool" ] || die "imtool is needed to make $a and $b friends (build it, or name it in \$IMTOOL)"
  "$imtool" --data "$data" --config "$dir/imtool.json" befriend "$a" "$b" > /dev/null \
    || die "could not make $a and $b friends"
}

# Adds the im.* keys of this server (and the notice senders of the defaults) to the run configuration FILE.
write_run_config() {
  local file=$1 port=$2 ca=$3 http=$4
  [ -s "$file" ] || echo '{}' > "$file"
  jq --argjson port "$port" --arg domain "$domain" --arg ca "$ca" \
    --slurpfile defaults "$scripts/../resources/config/defaults.json" \
    --arg upload "http://127.0.0.1:$http/file_share/" \
    '.im = ((.im // {}) + {host: "127.0.0.1", port: $port, domain: $domain, caFile: $ca, uploadUrl: $upload,
                            noticeSenders: ($defaults[0].im.noticeSenders // [])})' "$file" > "$file.new" &&
    mv "$file.new" "$file"
}

# Waits until the log of DIR, past its first SKIP lines, shows prosody's client service (c2s) on port C2S and
# its HTTP service (the upload) on port HTTP, and its admin console's socket is there. Another program may take
# a port between its choice and prosody's start: prosody then runs on without that service, and logins or
# attachments would go to whatever holds the port (another test's server, whose users have the same names).
# Fails then, when it exited, or when the time is up.
wait_for_services() {
  local pid=$1 dir=$2 skip=$3 c2s=$4 http=$5 deadline=$((SECONDS + wait_seconds)) line seen c2s_up http_up
  while [ $SECONDS -lt "$deadline" ]; do
    kill -0 "$pid" 2>/dev/null || return 1
    seen=0 c2s_up=0 http_up=0
    while IFS= read -r line; do
      seen=$((seen + 1))
      [ "$seen" -gt "$skip" ] || continue
      case $line in
      *"Activated service 'c2s' on"*"[127.0.0.1]:$c2s"*) c2s_up=1 ;;
      *"Activated service 'http' on"*"[127.0.0.1]:$http"*) http_up=1 ;;
      *"Activated service 'c2s' on"* | *"Activated service 'http' on"*) return 1 ;;
      esac
    done < "$dir/prosody.log" 2> /dev/null
    # The admin console's socket too: accounts are made through it right after the start.
    [ "$c2s_up$http_up" != 11 ] || [ ! -S "$dir/prosody.sock" ] || return 0
    pause 0.1
  done
  return 1
}

# Starts prosody on the configuration of DIR and prints its pid once it listens on its c2s PORT and serves
# the upload on its HTTP port; fails otherwise.
launch() {
  local dir=$1 port=$2 http=$3 pid skip=0
  [ ! -f "$dir/prosody.log" ] || skip=$(wc -l < "$dir/prosody.log")
  prosody -F --config "$dir/prosody.cfg.lua" < /dev/null > "$dir/prosody.out" 2>&1 &
  pid=$!
  echo "$pid" > "$dir/prosody.pid"
  if ! wait_for_services "$pid" "$dir" "$skip" "$port" "$http"; then
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    rm -f "$dir/prosody.pid"
    return 1
  fi
  if [ -n "${IM_SERVER_OWNER:-}" ]; then
    # Two waits (tail looks once a second, in one process each) and the first to end stops prosody: a loop of
    # sleeps here started a process a second for every server's whole life.
    ( tail --pid="$IM_SERVER_OWNER" -f /dev/null & owner=$!
      tail --pid="$pid" -f /dev/null & server=$!
      wait -n
      kill "$owner" "$server" 2>/dev/null || true
      kill -TERM "$pid" 2>/dev/null || true
      kill -0 "$IM_SERVER_OWNER" 2>/dev/null || release "$dir" ) < /dev/null > /dev/null 2>&1 &
  fi
  echo "$pid"
}

restart() {
  local dir=$1 c2s http pid
  [ -f "$dir/prosody.cfg.lua" ] || die "no IM server was started in $dir"
  halt "$dir"
  configured_ports "$dir"
  # (In a command substitution, as at the start: a redirected function call would leave bash's copy of the
  # caller's standard output open in prosody and the watcher.)
  pid=$(launch "$dir" "$c2s" "$http") || die "prosody did not start again (see $dir/prosody.log)"
}

# Says so when DIR's data, which every start drops, holds an archive of prosody's internal store (a folder
# started by an earlier version of this script): the new server keeps its archive in SQLite and starts empty.
drop_internal_archive() {
  local lists=("$1"/data/*/archive/*.list)
  [ -e "${lists[0]}" ] || return 0
  echo "im-server.sh: dropping the internal store's archive of ${#lists[@]} account(s) in $1/data;" \
       "the server keeps its archive in $1/data/prosody.sqlite from now on" >&2
}

start() {
  local dir data c2s http pid
  [ $# -ge 1 ] || die "usage: im-server.sh start DIR [DATA_DIR [RUN_CONFIG]]"
  command -v prosody > /dev/null || die "prosody is not installed (scripts/install-deps.sh installs it)"
  dir=$(mkdir -p "$1" && cd "$1" && pwd)
  data=${2:-}
  halt "$dir"
  drop_internal_archive "$dir"
  rm -rf "$dir/data" "$dir/certs" "$dir/prosody.log" "$dir/prosody.sock"
  mkdir -p "$dir/data"
  make_certificates "$dir/certs"
  for attempt in 1 2 3; do
    release "$dir"
    c2s=$(free_port "$dir")
    http=$(free_port "$dir" "$c2s")
    write_config "$dir" "$c2s" "$http"
    pid=$(launch "$dir" "$c2s" "$http") && break
  done
  [ -n "$pid" ] || die "prosody did not start (see $dir/prosody.log and $dir/prosody.out)"
  if [ -n "$data" ] && [ -f "$data/accounts.json" ]; then
    register_accounts "$dir" < <(im_accounts "$data/accounts.json")
    write_run_config "$dir/imtool.json" "$c2s" "$dir/certs/ca.crt" "$http"
    while IFS=$'\t' read -r a b; do
      [ -n "$a" ] || continue
      befriend "$dir" "$data" "$a" "$b"
    done < <(im_friends "$data/accounts.json")
  fi
  [ -z "${3:-}" ] || write_run_config "$3" "$c2s" "$dir/certs/ca.crt" "$http"
  echo "c2sPort $c2s"
  echo "httpPort $http"
  echo "caFile $dir/certs/ca.crt"
  echo "config $dir/prosody.cfg.lua"
  echo "domain $domain"
}

# Stops the prosody of DIR, keeping its ports.
halt() {
  local dir=$1 pid
  [ -f "$dir/prosody.pid" ] || return 0
  read -r pid < "$dir/prosody.pid" || true
  rm -f "$dir/prosody.pid"
  [ -n "$pid" ] || return 0
  kill -TERM "$pid" 2>/dev/null || return 0
  # tail looks a tenth of a second apart until prosody has ended, in one process.
  timeout "$wait_seconds" tail -s 0.1 --pid="$pid" -f /dev/null || kill -KILL "$pid" 2>/dev/null || true
}

stop() {
  halt "$1"
  release "$1"
}

case "${1:-}" in
  start) shift; start "$@" ;;
  pause) [ $# -eq 2 ] || die "usage: im-server.sh pause DIR"; halt "$(cd "$2" && pwd)" ;;
  restart) [ $# -eq 2 ] || die "usage: im-server.sh restart DIR"; restart "$(cd "$2" && pwd)" ;;
  stop) [ $# -eq 2 ] || die "usage: im-server.sh stop DIR"; stop "$(cd "$2" && pwd)" ;;
  *) die "usage: im-server.sh start DIR [DATA_DIR [RUN_CONFIG]] | pause DIR | restart DIR | stop DIR" ;;
esac
