# Shared by scripts/run-app, tests/e2e/run-e2e and bench/app/measure-startup: a virtual display, JACK's
# dummy driver, the folder bases of the application, and processes ended by their pids.
# Source it; it defines functions only. The servers run in sessions of their own, so that a
# Ctrl-C reaches the application first: it saves its settings while its display and its audio
# are still there, and the servers are ended after it, by their pids.

headless_pids=()

# JUCE lets one instance of the application run per machine (its own lock is in /var/tmp). Scripts
# that start it take this lock first, so that test runs of several checkouts queue up instead of
# failing; it is held on file descriptor 9 until the script ends.
headless_lock_application() { # seconds to wait
  exec 9> "${TMPDIR:-/tmp}/quib-morviket-e2e.lock"
  if ! flock -n 9; then
    echo "waiting for another run of the application on this machine to end" >&2
    flock -w "$1" 9 || { echo "still running after $1 s; giving up" >&2; return 1; }
  fi
}

headless_track() { headless_pids+=("$1"); }

headless_end() { # pid: TERM, then KILL after 5 s
  local pid=$1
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
    headless_end "${headless_pids[$i]}"
  done
  headless_pids=()
}

headless_wait_exit() { # pid seconds: true when it ended in time
  local pid=$1
  for _ in $(seq 1 $(($2 * 10))); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null || true; return 0; }
    sleep 0.1
  done
  return 1
}

headless_start_display() { # workdir: Xvfb on a display number it picks, and a window manager
  local file="$1/display-number"
  rm -f "$file"
  setsid Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5> "$file" 2> "$1/xvfb.log" &
  headless_track $!
  for _ in $(seq 1 100); do
    [ -s "$file" ] && break
    sleep 0.1
  done
  [ -s "$file" ] || { echo "Xvfb did not start (see $1/xvfb.log)" >&2; return 1; }
  export DISPLAY=":$(head -1 "$file")"
  setsid openbox --sm-disable > "$1/openbox.log" 2>&1 &
  headless_track $!
  # JUCE sets properties with atoms the window manager makes: wait for it, also on a loaded machine.
  for _ in $(seq 1 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && return 0
    sleep 0.1
  done
  echo "openbox did not start (see $1/openbox.log)" >&2
  return 1
}

headless_start_jack() { # workdir: a JACK server of our own name with the dummy driver
  export JACK_DEFAULT_SERVER="qm-$$-$RANDOM"
  setsid jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 44100 -p 512 -C 2 -P 2 > "$1/jackd.log" 2>&1 &
  headless_track $!
  jack_wait -s "$JACK_DEFAULT_SERVER" -w -t 10 > /dev/null ||
    { echo "jackd did not start (see $1/jackd.log)" >&2; return 1; }
}

# The folder bases the application reads from the environment: user files below $1 and the
# installed data below $2, each only when given.
folder_bases() { # [user-base] [data-base]
  if [ -n "${1:-}" ]; then
    mkdir -p "$1"
    export QUIB_USER_DATA_BASE="$1"
  fi
  if [ -n "${2:-}" ]; then
    export QUIB_SYSTEM_DATA_BASE="$2"
  fi
}

settings_file() { # the application's "standalone.xml" under the folder bases now set
  local base=${QUIB_USER_DATA_BASE:-${XDG_DATA_HOME:-$HOME/.local/share}}
  echo "$base/Brisvane/Quib MORVIKET/standalone.xml"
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
