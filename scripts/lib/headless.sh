# Shared by scripts/run-app, tests/e2e/run-e2e and bench/app/measure-startup: a virtual display, JACK's
# dummy driver, the folder bases of the application, and processes ended by their pids.
# Source it; it defines functions only. The servers run in sessions of their own, so that a
# Ctrl-C reaches the application first: it saves its settings while its display and its audio
# are still there, and the servers are ended after it, by their pids.
#
# Long-lived processes are started with headless_spawn, which tracks them. The watchdog (one
# process per script, started with the lock or the first tracked process) ends them, newest
# first, when the script dies, even by kill -9.

headless_pids=()
headless_starts=()
headless_watchdog_fd=
# One path for every shell and user of the machine, as JUCE's own lock; TMPDIR plays no part.
# (QM_LOCK_FILE gives the scripts' own tests a lock of their own.)
headless_lock_file=${QM_LOCK_FILE:-/var/tmp/quib-morviket-e2e.lock}

# JUCE lets one instance of the application run per machine (its own lock is in /var/tmp). Scripts
# that start it take this lock first, so that test runs of several checkouts queue up instead of
# failing. Once taken, only the script's watchdog holds it: nothing the script starts inherits
# it, and it comes free as soon as the script has gone and the watchdog has ended what it started.
headless_lock_application() { # seconds to wait
  (umask 000 && : >> "$headless_lock_file") 2> /dev/null || true # another user's run may take it too
  exec 9>> "$headless_lock_file"
  if ! flock -n 9; then
    local holder
    holder=$(headless_lock_holder)
    echo "waiting up to $1 s for another run of the application on this machine to end" \
      "(${holder:-the holder is unknown}; lock file $headless_lock_file)" >&2
    if ! flock -w "$1" 9; then
      holder=$(headless_lock_holder)
      echo "gave up after $1 s: another run of the application still holds $headless_lock_file" \
        "(${holder:-the holder is unknown}); end it or try again later" >&2
      exec 9>&-
      return 1
    fi
  fi
  # Who holds it, for those who wait; only the holder writes the file.
  echo "$$ $(tr '\0' ' ' < /proc/$$/cmdline | cut -c1-200)" > "$headless_lock_file"
  if [ -z "$headless_watchdog_fd" ]; then
    headless_start_watchdog # it inherits descriptor 9 and keeps the lock
    exec 9>&-
  fi
}

headless_lock_holder() { # -> "held by pid N: command" as the holder wrote it into the lock file
  local pid command
  read -r pid command < "$headless_lock_file" 2>/dev/null || true
  [[ $pid =~ ^[0-9]+$ ]] || return 0
  if kill -0 "$pid" 2>/dev/null; then
    echo "held by pid $pid: $command"
  else
    echo "held for pid $pid, which has ended, until what it started has ended: $command"
  fi
}

headless_start_time() { # pid -> its start time (clock ticks since boot), nothing when it is gone
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
  # The command name may hold spaces: count the fields after its closing parenthesis.
  stat=${stat##*) }
  set -- $stat
  # A zombie has ended: its pid waits for a parent that may be slow to reap it (or gone).
  [ "$1" = Z ] && return 0
  echo "${20}"
}

# Runs in the background for as long as the script lives. It learns "pid start-time seconds" lines
# from the script, and when the script is gone (its pipe closed, or its pid no longer the same
# process: a short-lived child may still hold the pipe) it ends each of those processes that is
# still the same process, newest first: TERM, then KILL after the given seconds.
headless_watchdog() { # script-pid script-start-time
  trap '' INT TERM HUP
  local pids=() starts=() waits=() line torn= status i
  while :; do
    # A timeout can fall inside a line: read keeps what it had read, and the rest comes next.
    if IFS= read -r -t 0.2 line; then
      line=$torn$line torn=
      set -- "$1" "$2" $line
      pids+=("$3") starts+=("$4") waits+=("$5")
      set -- "$1" "$2"
      continue
    else
      status=$?
      torn+=$line
    fi
    [ "$status" -gt 128 ] || break # end of file: the script has gone
    [ "$(headless_start_time "$1")" = "$2" ] || break
  done
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    [ "$(headless_start_time "${pids[$i]}")" = "${starts[$i]}" ] || continue
    kill -TERM "${pids[$i]}" 2>/dev/null || continue
    for _ in $(seq 1 $((${waits[$i]} * 10))); do
      [ "$(headless_start_time "${pids[$i]}")" = "${starts[$i]}" ] || break
      sleep 0.1
    done
    [ "$(headless_start_time "${pids[$i]}")" = "${starts[$i]}" ] && kill -KILL "${pids[$i]}" 2>/dev/null
  done
}

headless_start_watchdog() {
  [ -n "$headless_watchdog_fd" ] && return 0
  exec {headless_watchdog_fd}> >(headless_watchdog "$$" "$(headless_start_time $$)" > /dev/null 2>&1)
}

headless_track() { # pid [seconds it may take to end on TERM, default 5]
  local start
  start=$(headless_start_time "$1")
  headless_pids+=("$1")
  headless_starts+=("${start:-gone}")
  headless_start_watchdog
  echo "$1 ${start:-gone} ${2:-5}" >&"$headless_watchdog_fd"
}

# Starts "$@" in the background without the watchdog's pipe (and the lock's descriptor, where the
# script still holds it), and tracks it; its pid is in headless_spawned. Redirections given to
# this function apply to the command.
headless_spawn() { # [--wait SECONDS] command...
  local wait=5
  [ "$1" = --wait ] && { wait=$2; shift 2; }
  if [ -n "$headless_watchdog_fd" ]; then
    "$@" 9>&- {headless_watchdog_fd}>&- &
  else
    "$@" 9>&- &
  fi
  headless_spawned=$!
  headless_track "$headless_spawned" "$wait"
}

headless_end() { # pid [start-time]: TERM, then KILL after 5 s; with a start time only that process
  local pid=$1
  if [ -n "${2:-}" ] && [ "$(headless_start_time "$pid")" != "$2" ]; then
    wait "$pid" 2>/dev/null || true
    return 0
  fi
  kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null || true; return 0; }
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

headless_end_app() { # pid: the application saves its settings when it quits on SIGINT
  kill -INT "$1" 2>/dev/null || true
  headless_wait_exit "$1" 10 || headless_end "$1"
}

headless_stop_all() { # newest first, so that clients go before their servers
  local i
  for ((i = ${#headless_pids[@]} - 1; i >= 0; i--)); do
    headless_end "${headless_pids[$i]}" "${headless_starts[$i]}"
  done
  headless_pids=()
  headless_starts=()
}

headless_wait_exit() { # pid seconds: true when it ended in time
  local pid=$1
  for _ in $(seq 1 $(($2 * 10))); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null || true; return 0; }
    sleep 0.1
  done
  return 1
}

headless_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# The display program of the tests (tests/support/display), built here from the same sources for
# builds without tests; again only when a source is newer. Its path goes to stdout.
headless_display_program() { # workdir
  local out="$headless_root/build/virtual-display/qm-virtual-display" source stale=
  local sources=("$headless_root"/tests/support/display/*.cpp "$headless_root"/tests/support/display/*.h)
  for source in "${sources[@]}"; do
    [ "$out" -nt "$source" ] || stale=yes
  done
  if [ -n "$stale" ]; then
    mkdir -p "$(dirname "$out")"
    # Built beside the program and moved into its place: runs at once never see half a file.
    c++ -std=c++17 -O2 -I"$headless_root" -o "$out.$$" "$headless_root"/tests/support/display/*.cpp -lX11 \
      > "$1/display-build.log" 2>&1 ||
      { cat "$1/display-build.log" >&2; echo "the display program did not build" >&2; return 1; }
    mv -f "$out.$$" "$out"
  fi
  echo "$out"
}

headless_start_display() { # workdir: Xvfb on a display number it picks, and a window manager
  local file="$1/display-number" program number fifo reader
  rm -f "$file"
  program=$(headless_display_program "$1") || return 1
  # The program writes the number once the display and its window manager are up, and then closes
  # its output; it closes it without a number when it cannot start them. The reader goes first:
  # the program's output is opened here, and a pipe's writer waits for its reader.
  fifo="$1/display-fifo"
  rm -f "$fifo"
  mkfifo "$fifo"
  cat "$fifo" > "$file" &
  reader=$!
  headless_spawn setsid "$program" serve --window-manager --logs "$1" > "$fifo" 2> "$1/display.log"
  wait "$reader" || true
  rm -f "$fifo"
  number=$(head -1 "$file")
  [[ $number =~ ^[0-9]+$ ]] ||
    { cat "$1/display.log" >&2; echo "the virtual display did not start (see $1/display.log)" >&2; return 1; }
  export DISPLAY=":$number"
}

headless_start_jack() { # workdir: a JACK server of our own name with the dummy driver
  export JACK_DEFAULT_SERVER="qm-$$-$RANDOM"
  # The server's start-up noise and the client library's, while it waits, go to the log only.
  headless_spawn setsid jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 44100 -p 512 -C 2 -P 2 \
    > "$1/jackd.log" 2>&1
  jack_wait -s "$JACK_DEFAULT_SERVER" -w -t 10 >> "$1/jackd.log" 2>&1 ||
    { echo "jackd did not start (see $1/jackd.log)" >&2; return 1; }
}

# The folder bases the application reads from the environment: user files below $1 and the
# installed data below $2, each only when given. A user base that cannot be used is one line on
# stderr and a failure.
folder_bases() { # [user-base] [data-base]
  if [ -n "${1:-}" ]; then
    if [ -e "$1" ] && [ ! -d "$1" ]; then
      echo "the user folder base $1 is not a folder" >&2
      return 1
    fi
    if ! mkdir -p "$1" 2> /dev/null; then
      echo "the user folder base $1 cannot be made: a part of that path is a file or not writable" >&2
      return 1
    fi
    if [ ! -w "$1" ] || [ ! -x "$1" ]; then
      echo "the user folder base $1 is not writable" >&2
      return 1
    fi
    export QUIB_USER_DATA_BASE="$1"
  fi
  if [ -n "${2:-}" ]; then
    export QUIB_SYSTEM_DATA_BASE="$2"
  fi
}

user_folder() { # the application's user folder under the folder bases now set, as it finds it
  local base=${QUIB_USER_DATA_BASE:-}
  if [ -n "$base" ]; then
    [[ $base == /* ]] || base="$PWD/$base"
  elif [[ ${XDG_DATA_HOME:-} == /* ]]; then
    base=$XDG_DATA_HOME
  else
    # The real home, as the application takes it: not $HOME.
    base="$(getent passwd "$(id -u)" | cut -d: -f6)/.local/share"
  fi
  echo "$base/Brisvane/Quib MORVIKET"
}

settings_file() { # the application's "standalone.xml" under the folder bases now set
  echo "$(user_folder)/standalone.xml"
}

# Makes the application open JACK rather than the first ALSA device: a settings file whose
# "audioSetup" names the JACK server's system ports.
seed_jack_audio_setup() { # settings-file
  local setup='<DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system" audioDeviceRate="44100" audioDeviceBufferSize="512"/>'
  if [ ! -f "$1" ]; then
    mkdir -p "$(dirname "$1")"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n\n<PROPERTIES>\n  <VALUE name="audioSetup">\n    %s\n  </VALUE>\n</PROPERTIES>\n' \
      "$setup" > "$1"
  elif ! grep -q 'deviceType="JACK"' "$1"; then
    SETUP="$setup" perl -0pi -e '
      s|<VALUE name="audioSetup"(/>\|>.*?</VALUE>\|\s+val="[^"]*"/>)||s;
      s|</PROPERTIES>|  <VALUE name="audioSetup">\n    $ENV{SETUP}\n  </VALUE>\n</PROPERTIES>|' "$1"
  fi
}

wait_for_window() { # name seconds -> window id
  local id
  for _ in $(seq 1 $(($2 * 10))); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
