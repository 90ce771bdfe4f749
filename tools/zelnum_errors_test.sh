#!/usr/bin/env bash
# Arguments zelnum cannot use: each must give exactly one line on stderr,
# matching the expected text, nothing on stdout and a non-zero exit code.
#   zelnum_errors_test.sh ZELNUM SCRATCH_DIR
set -u
zelnum=$1
dir=$2
rm -rf "$dir" && mkdir -p "$dir/folder" || exit 1
printf '1\n2\n3\n' >"$dir/locked.txt"
chmod 000 "$dir/locked.txt"
failed=0

# expect PATTERN [RUNNER...] -- ARGS...
expect() {
  local pattern=$1
  shift
  local runner=()
  while [ "$1" != "--" ]; do
    runner+=("$1")
    shift
  done
  shift
  local out err rc
  out=$("${runner[@]}" "$zelnum" "$@" 2>"$dir/stderr")
  rc=$?
  err=$(cat "$dir/stderr")
  if [ "$rc" -eq 0 ] || [ -n "$out" ] || [ "$(printf '%s\n' "$err" | wc -l)" -ne 1 ] ||
    ! printf '%s' "$err" | grep -Eq -- "$pattern"; then
    echo "FAIL: zelnum $*: exit $rc, stdout '$out', stderr '$err' (want /$pattern/)"
    failed=1
  fi
}

expect '^zelnum: probability outside \[0, 1\]: -0\.1$' -- quantile t -0.1 10
expect '^zelnum: probability outside \[0, 1\]: 1\.5$' -- quantile chi2 1.5 3
expect '^zelnum: not a number: nan$' -- quantile f nan 3 4
expect '^zelnum: not a number: nan$' -- dist t nan 10
expect '^zelnum: not a number: x$' -- quantile t x 10
expect '^zelnum: not a positive integer: 0$' -- dist chi2 1 0
expect '^zelnum: not a positive integer: -3$' -- quantile f 0.5 2 -3
expect "^zelnum: no such file: $dir/missing\\.txt\$" -- stats "$dir/missing.txt"
expect "^zelnum: is a directory: $dir/folder\$" -- stats "$dir/folder"
# Tables: a column that does not exist, text in a number column, a binary
# file, too few values, unknown options and kinds.
printf 'x,y\n1,2\n2,abc\n3,4\n' >"$dir/text.csv"
printf 'x,y\n1,2\n' >"$dir/short.csv"
printf 'x,y\n1,2\n2,3\n3,5\n' >"$dir/ok.csv"
printf '\x00\x01\x02binary' >"$dir/binary.dat"
expect "^zelnum: no column named 'z' in $dir/ok\\.csv\$" -- fit lin "$dir/ok.csv" -y z
expect "^zelnum: column 3 out of range: $dir/ok\\.csv has 2 columns\$" -- fit lin "$dir/ok.csv" -x 3
expect "^zelnum: $dir/text\\.csv: not a number in row 2, column 'y'\$" -- fit lin "$dir/text.csv"
expect "^zelnum: $dir/binary\\.dat: not a text file\$" -- smooth mean 3 "$dir/binary.dat"
expect '^zelnum: too few values for fit parabola: 1 \(at least 3\)$' -- fit parabola "$dir/short.csv"
expect '^zelnum: too few values for smooth median: 3 \(at least 6\)$' -- smooth median 5 "$dir/ok.csv"
expect '^zelnum: unknown option: --bogus$' -- fit lin "$dir/ok.csv" --bogus
expect '^zelnum: option --svg needs a value$' -- fit lin "$dir/ok.csv" --svg
expect '^zelnum: unknown fit: cubic \(zelnum fit --help\)$' -- fit cubic "$dir/ok.csv"
expect '^zelnum: window length must be odd and within >= 3: 4$' -- smooth mean 4 "$dir/ok.csv"
expect '^zelnum: cut-off frequency outside \(0, 0\.5\]: 0\.7$' -- filter lowpass 0.7 "$dir/ok.csv"
expect '^zelnum: unknown window: hann \(zelnum spectrum --help\)$' -- spectrum "$dir/ok.csv" --window hann
expect '^zelnum: pca needs at least 2 columns$' -- pca "$dir/ok.csv" --cols y
expect '^zelnum: too few values for cluster kmeans 4: 3 \(at least 4\)$' -- cluster kmeans 4 "$dir/ok.csv"
expect '^zelnum: unknown clustering: ward \(zelnum cluster --help\)$' -- cluster ward 2 "$dir/ok.csv"
expect "^zelnum: no such file: $dir/none\\.csv\$" -- fit lin "$dir/none.csv"
expect "^zelnum: cannot write $dir/folder/: " -- fit lin "$dir/ok.csv" --svg "$dir/folder/"

# A file without read permission; root reads it anyway, so run as nobody.
if [ "$(id -u)" -ne 0 ]; then
  expect "^zelnum: cannot read $dir/locked\\.txt: permission denied\$" -- stats "$dir/locked.txt"
elif command -v setpriv >/dev/null && setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null &&
  setpriv --reuid=65534 --regid=65534 --clear-groups "$zelnum" hex 1 >/dev/null 2>&1; then
  chmod 711 "$dir"
  expect "^zelnum: cannot read $dir/locked\\.txt: permission denied\$" \
    setpriv --reuid=65534 --regid=65534 --clear-groups -- stats "$dir/locked.txt"
else
  echo "note: the unreadable-file case needs a user other than root; skipped"
fi

chmod 600 "$dir/locked.txt"
rm -rf "$dir"
exit $failed
