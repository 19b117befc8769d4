#!/usr/bin/env bash
# Starts the hosted service's own auth and functions emulators for the opt-in
# hosted test (tests/PlatformFirebase/HostedEmulatorTests.cpp), offline, on the
# fixed ports of firebase.json.
#
#   tests/emulators/run.sh                 installs, starts, waits until both
#                                          answer, and keeps them running
#                                          (Ctrl-C stops them)
#   tests/emulators/run.sh COMMAND ARGS... the same, then runs the command
#                                          with VX_BACKEND_EMULATORS=1 and
#                                          stops the emulators after it; its
#                                          exit status is the script's
#
# The packages are installed with `npm ci` from package-lock.json into
# tests/emulators/node_modules (again only when the lock file changed). The
# "demo-" project id keeps the emulators from the network; they need Node 20
# and no Java.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
project=demo-zendry
auth_port=9199
functions_port=5101
log="${VX_EMULATOR_LOG:-$here/emulators.log}"

if [[ ! -f "$here/node_modules/.package-lock.json" || "$here/package-lock.json" -nt "$here/node_modules/.package-lock.json" ]]; then
  (cd "$here" && npm ci --no-audit --no-fund)
fi

for port in "$auth_port" "$functions_port"; do
  if curl -s --max-time 2 -o /dev/null "http://127.0.0.1:$port/"; then
    echo "run.sh: port $port is already in use (emulators already running?)" >&2
    exit 1
  fi
done

# No update check, no message of the day (which CI=true turns off) and no
# probe of a cloud machine's metadata server (METADATA_SERVER_DETECTION, and
# its address pointed at a closed loopback port in case a library probes all
# the same): nothing leaves the machine.
export NO_UPDATE_NOTIFIER=1
export FIREBASE_CLI_DISABLE_UPDATE_CHECK=1
export METADATA_SERVER_DETECTION=none
export GCE_METADATA_HOST=127.0.0.1:9
export GCE_METADATA_IP=127.0.0.1:9

(cd "$here" && CI=true exec setsid "$here/node_modules/.bin/firebase" emulators:start --only auth,functions \
  --project "$project" >"$log" 2>&1 </dev/null) &
emulators=$!

stop_emulators() {
  if kill -0 "$emulators" 2>/dev/null; then
    kill -INT "$emulators" 2>/dev/null || true
    for _ in $(seq 1 50); do
      kill -0 "$emulators" 2>/dev/null || break
      sleep 0.2
    done
    # The CLI's own children (the functions' runtime) go with its group.
    kill -TERM -- "-$emulators" 2>/dev/null || true
  fi
  wait "$emulators" 2>/dev/null || true
}
trap stop_emulators EXIT
trap 'exit 130' INT TERM

# Ready when the auth emulator answers its root and the callable answers a call.
ready=0
deadline=$((SECONDS + 120))
while ((SECONDS < deadline)); do
  if ! kill -0 "$emulators" 2>/dev/null; then
    echo "run.sh: the emulators stopped; their log:" >&2
    cat "$log" >&2
    exit 1
  fi
  if curl -sf --max-time 5 -o /dev/null "http://127.0.0.1:$auth_port/" &&
    curl -sf --max-time 5 -o /dev/null -H 'Content-Type: application/json' -d '{"data": null}' \
      "http://127.0.0.1:$functions_port/$project/us-central1/whoami"; then
    ready=1
    break
  fi
  sleep 0.2
done
if [[ $ready != 1 ]]; then
  echo "run.sh: the emulators did not answer within 120 s; their log:" >&2
  cat "$log" >&2
  exit 1
fi
echo "run.sh: auth on 127.0.0.1:$auth_port, functions on 127.0.0.1:$functions_port (log: $log)" >&2

if [[ $# -eq 0 ]]; then
  wait "$emulators"
else
  status=0
  VX_BACKEND_EMULATORS=1 "$@" || status=$?
  exit "$status"
fi
