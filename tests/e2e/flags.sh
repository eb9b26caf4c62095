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
# A frame past the last one a run can reach is refused (it would hold a headless replay for ever),
# with the file, the line and the bound; given a limit of time, so a run that never ends fails too.
bad=$(mktemp); printf '1 key W down\n9223372036854775807 key 0x1B down\n' >"$bad"
err=$(timeout 60 "$exe" --headless --data "$data" --input "$bad" 2>&1 >/dev/null); code=$?
rm -f "$bad"
if [ $code -ne 1 ] || ! grep -qF "$bad:2: the frame number must be a whole number from 1 to 2147483647" <<<"$err"; then
  echo "frame past the last: code $code, $err"; fail=1
fi
# Old Mac line ends: a file whose lines end in a lone CR plays as one with LF (Escape at frame 3
# ends it long before the 1000 frames asked for).
cr=$(mktemp); printf '# CR only\r1 key W down\r3 key 0x1B down\r' >"$cr"
trace=$(mktemp)
err=$(timeout 60 "$exe" --headless --data "$data" --input "$cr" --frames 1000 --trace "$trace" 2>&1 >/dev/null); code=$?
frames=$(wc -l <"$trace")
rm -f "$cr" "$trace"
if [ $code -ne 0 ] || [ "$frames" -ne 2 ]; then echo "CR line ends: code $code, $frames frames traced, $err"; fail=1; fi
[ $fail -eq 0 ] && echo ok
exit $fail
