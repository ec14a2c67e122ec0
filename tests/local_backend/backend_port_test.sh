#!/usr/bin/env bash
# A backend folder keeps its port across stop and start, so a program left running reconnects;
# a new port is chosen only when another program holds the old one.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="$1"
FOLDER="port-check-backend"
holder=""
cleanup() {
  [ -n "$holder" ] && kill "$holder" 2>/dev/null || true
  "$ROOT/scripts/backend" stop "$BUILD" "$FOLDER" >/dev/null 2>&1 || true
}
trap cleanup EXIT
url_of() { sed -n 's/.*KORVINA_BACKEND_URL=\([^ ]*\).*/\1/p'; }
start() { "$ROOT/scripts/backend" start "$BUILD" "$FOLDER" | url_of; }
stop() { "$ROOT/scripts/backend" stop "$BUILD" "$FOLDER" >/dev/null; }

first="$(start)"
stop
again="$(start)"
[ "$again" = "$first" ] || { echo "port changed on restart: $first -> $again" >&2; exit 1; }
stop

port="${first##*:}"
perl -MIO::Socket::INET -e \
  'my $s = IO::Socket::INET->new(LocalAddr => "127.0.0.1", LocalPort => $ARGV[0], Proto => "tcp",
     Listen => 5) or die "$!"; sleep 120' \
  "$port" &
holder=$!
for _ in $(seq 1 50); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.1
done
moved="$(start)"
[ -n "$moved" ] && [ "$moved" != "$first" ] || { echo "a taken port was not given up: $moved" >&2; exit 1; }
curl -fsS -o /dev/null "$moved/health"
echo "ok: $first kept, moved to $moved while taken"
