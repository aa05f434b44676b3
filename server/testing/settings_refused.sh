#!/bin/sh
# The program refuses a mistyped setting before it binds anything: it exits
# with status 2 and names the setting and the value, and --help lists the
# settings. Usage: settings_refused.sh PATH/TO/zelvana-server
set -u
bin=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
failed=0

# expect_refusal MESSAGE ARG... — the run must end (not serve) with status 2
# and MESSAGE on stderr.
expect_refusal() {
  message=$1
  shift
  timeout 10 "$bin" --data "$data" --seed none "$@" >"$data/out" 2>"$data/err"
  status=$?
  if [ "$status" -ne 2 ] || ! grep -qF -- "$message" "$data/err" || grep -q "serving at" "$data/out"; then
    echo "FAIL: $* -> status $status, stderr: $(cat "$data/err"), stdout: $(cat "$data/out")"
    failed=1
  fi
}

expect_refusal '--port: "abc" is not a whole number from 0 to 65535' --port abc
expect_refusal '--autoconfirm: "maybe" is neither on nor off' --port 0 --autoconfirm maybe
ZELVANA_AUTOCONFIRM=maybe expect_refusal 'ZELVANA_AUTOCONFIRM: "maybe" is neither on nor off' --port 0
ZELVANA_PORT=abc expect_refusal 'ZELVANA_PORT: "abc" is not a whole number' 
expect_refusal 'unknown option --prot' --prot 0

timeout 10 "$bin" --help >"$data/out" 2>"$data/err"
status=$?
for wanted in '--port N  [ZELVANA_PORT]' 'default: 8787' '--autoconfirm on|off' '--grant FLAG:EMAIL'; do
  if [ "$status" -ne 0 ] || ! grep -qF -- "$wanted" "$data/out"; then
    echo "FAIL: --help -> status $status, missing: $wanted"
    failed=1
  fi
done
# The release number comes from the top-level VERSION file.
version=$(head -n 1 "$(dirname "$0")/../../VERSION")
if [ "$(timeout 10 "$bin" --version)" != "zelvana-server $version" ]; then
  echo "FAIL: --version does not print zelvana-server $version"
  failed=1
fi
exit $failed
