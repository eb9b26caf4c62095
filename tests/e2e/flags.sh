#!/usr/bin/env bash
# Unknown flags and bad values print the usage line and end with code 2; --help and --version succeed.
set -u
exe=$1 data=$2
fail=0
for args in "--bogus" "--frames" "--frames 0" "--seed x" "--screenshot nope" "--room 9"; do
  # shellcheck disable=SC2086
  err=$("$exe" $args 2>&1 >/dev/null); code=$?
  if [ $code -ne 2 ] || ! grep -q "^usage: silvermoth" <<<"$err"; then
    echo "\"$args\": code $code, stderr: $err"; fail=1
  fi
done
# Asked-for help and version are answers, not errors: code 0 and the text on stdout.
out=$("$exe" --help 2>/dev/null); code=$?
if [ $code -ne 0 ] || [ -z "$out" ]; then echo "--help: code $code, stdout: $out"; fail=1; fi
out=$("$exe" --version 2>/dev/null); code=$?
if [ $code -ne 0 ] || ! grep -q "^silvermoth " <<<"$out"; then echo "--version: code $code, stdout: $out"; fail=1; fi
# A data folder that does not exist is a clear error at start, not a black screen.
err=$("$exe" --headless --data /nonexistent/silvermoth --frames 1 2>&1 >/dev/null); code=$?
if [ $code -ne 1 ] || ! grep -q "/nonexistent/silvermoth" <<<"$err"; then echo "missing data: code $code, $err"; fail=1; fi
# An input file with a bad line names the file and the line.
bad=$(mktemp); printf '1 key W down\n2 key W sideways\n' >"$bad"
err=$("$exe" --headless --data "$data" --input "$bad" --frames 5 2>&1 >/dev/null); code=$?
rm -f "$bad"
if [ $code -ne 1 ] || ! grep -qF "$bad:2: " <<<"$err"; then echo "bad input file: code $code, $err"; fail=1; fi
[ $fail -eq 0 ] && echo ok
exit $fail
