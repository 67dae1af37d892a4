# Sourced by the end-to-end runs: a failed JUCE assertion or a leak report in the application's
# log fails the run, whenever it came. JUCE writes them to stderr as they happen ("JUCE Assertion
# failure in FILE:LINE"; in a release build a leak report is only its assertion in
# juce_LeakedObjectDetector.h, at exit). The runs look at every step and once more at the end, so
# a report names the step it came in.
#
#   juce_watch LOG...         watch these logs (patterns, expanded at each look)
#   juce_watch_step NAME      fail with what came since the last look; NAME is the step now
#   juce_watch_end            the last look (also from the EXIT trap: a failing run says it too)

juce_watch_logs=()
juce_watch_during="the start"
juce_watch_reported=0 # report lines already said

juce_watch() { # log pattern...
  juce_watch_logs+=("$@")
}

juce_watch_found() { # -> every report line of the watched logs, "log: line"
  local pattern log
  for pattern in "${juce_watch_logs[@]}"; do
    while IFS= read -r log; do
      grep -H -E "JUCE Assertion failure in|Leaked objects detected" "$log" || true
    done < <(compgen -G "$pattern" || true)
  done
}

juce_watch_step() { # name
  local found new
  found=$(juce_watch_found)
  if [ -n "$found" ]; then
    new=$(tail -n "+$((juce_watch_reported + 1))" <<< "$found")
    juce_watch_reported=$(wc -l <<< "$found")
    if [ -n "$new" ]; then
      echo "FAIL: JUCE reported during $juce_watch_during:" >&2
      echo "$new" >&2
      exit 1
    fi
  fi
  juce_watch_during=$1
}

juce_watch_end() {
  juce_watch_step "the end"
}

juce_watch_check() { # fail with what came since the last look, in the same step
  juce_watch_step "$juce_watch_during"
}
