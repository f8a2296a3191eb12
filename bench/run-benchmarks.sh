#!/usr/bin/env bash
# Whole-run benchmarks of orvalinder-batch on generated huge drawings, beside the I/O floor,
# the dialog's start-up time and the micro-benchmarks; prints the figures and, for each target,
# whether it holds. Never fails on a time: only on a build error or a failed or wrong run.
#
# Usage: bench/run-benchmarks.sh [--ci] [--sizes N[,N...]] [--runs R] [--timeout S]
#                                [--cpus N|all[,...]] [--spellings plain|host[,...]]
#                                [--batch FILE] [--wine FILE.exe] [--keep]
#   --ci         once on 10000 records, one run, short micro-benchmarks (keeps it working)
#   --cpus       the processor counts the tool runs on, each a count (taken from those this
#                shell may use) or "all" (default 1,2,all)
#   --sizes      record counts of the generated drawings (default 100000,1000000,4000000)
#   --spellings  how the drawings spell their numbers: "plain" as the tool writes them, "host"
#                as the host also does (2969.0, 16 digits, 1E-05, 1e-005, -0); default both
#   --runs       timed runs per job, size and processor count; the median is reported
#                (default 5)
#   --timeout    seconds after which one run is stopped and the job reported as too slow
#                (default 300)
#   --batch      time this orvalinder-batch instead of the one built (say, another branch's)
#   --wine       also time this orvalinder-batch.exe under wine beside the Linux runner, on
#                the smallest size and every job, all processors; their temp.txt must be the
#                same bytes (scripts/test-windows.sh builds one in build/win64/bin)
#   --keep       keep the drawings and each job's temp.txt (they are removed to save disk space)
set -euo pipefail
export LC_ALL=C

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/bench-release"
work="$build/runs"
sizes=(100000 1000000 4000000)
cpu_counts=(1 2 all)
spellings=(plain host)
runs=5
limit=300
keep=0
batch=""
wine_batch=""
micro_args=()

while [ $# -gt 0 ]; do
  case "$1" in
    --ci) sizes=(10000); runs=1; micro_args=(--benchmark_min_time=0.01) ;;
    --sizes) shift; IFS=', ' read -r -a sizes <<<"${1:?--sizes needs a list}" ;;
    --runs) shift; runs=${1:?--runs needs a count} ;;
    --timeout) shift; limit=${1:?--timeout needs seconds} ;;
    --cpus) shift; IFS=', ' read -r -a cpu_counts <<<"${1:?--cpus needs counts or all}" ;;
    --spellings) shift; IFS=', ' read -r -a spellings <<<"${1:?--spellings needs plain or host}" ;;
    --batch) shift; batch=$(readlink -f "${1:?--batch needs a file}") ;;
    --wine) shift; wine_batch=$(readlink -f "${1:?--wine needs a file}") ;;
    --keep) keep=1 ;;
    -h|--help) sed -n '2,23p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "run-benchmarks.sh: unknown argument '$1'" >&2; exit 64 ;;
  esac
  shift
done
for c in "${cpu_counts[@]}"; do
  [ "$c" = all ] || [[ "$c" =~ ^[1-9][0-9]*$ ]] ||
    { echo "run-benchmarks.sh: --cpus takes counts or all, not '$c'" >&2; exit 64; }
done
for sp in "${spellings[@]}"; do
  [ "$sp" = plain ] || [ "$sp" = host ] ||
    { echo "run-benchmarks.sh: --spellings takes plain or host, not '$sp'" >&2; exit 64; }
done
for n in "${sizes[@]}" "$runs" "$limit"; do
  [[ "$n" =~ ^[0-9]+$ ]] && [ "$n" -gt 0 ] || { echo "run-benchmarks.sh: '$n' is not a count" >&2; exit 64; }
done
if [ -n "$wine_batch" ] && [ ! -f "$wine_batch" ]; then
  echo "run-benchmarks.sh: --wine: '$wine_batch' is no file" >&2; exit 64
fi
if [ -n "$batch" ] && [ ! -x "$batch" ]; then
  echo "run-benchmarks.sh: --batch: '$batch' is not a program" >&2; exit 64
fi

echo "== build (Release, benchmarks on) in ${build#"$root"/}"
# On a fresh clone nothing has made build/ yet, and the configure log goes there.
mkdir -p "$root/build"
# Warnings are the other builds' business: at -O3 GCC 12 reports false ones in std::string code
# (-Wrestrict), which must not stop a measurement.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_BENCH=ON \
  -DORV_WERROR=OFF >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
targets=(orvalinder-batch orvalinder-generate orvalinder-floor orvalinder-micro-bench
  orvalinder-preview-bench)
# The list is taken whole before it is searched: grep -q ends at its first hit, and under
# pipefail the writer that it leaves behind would fail the test.
known=$(cmake --build "$build" --target help 2>/dev/null) || known=""
if grep -q 'orvalinder-startup-probe' <<<"$known"; then
  targets+=(orvalinder-startup-probe)
fi
cmake --build "$build" --target "${targets[@]}"
bin="$build/bin"
[ -n "$batch" ] || batch="$bin/orvalinder-batch"
echo "== timing $batch"

have_time=0
[ -x /usr/bin/time ] && have_time=1

# The tool shares its work among the processors it may run on: for each count of --cpus it is
# pinned to the first that many of those this shell may use, so that the figures are those of a
# machine of that size. pin_of holds the taskset words, cpus_note the description.
usable=$(nproc)
declare -A pin_of cpus_note
list=""
if command -v taskset >/dev/null; then list=$(taskset -cp $$ 2>/dev/null | sed 's/.*: //') || list=""; fi
for c in "${cpu_counts[@]}"; do
  pin_of[$c]=""
  cpus_note[$c]="all $usable processors"
  if [ "$c" = all ]; then
    continue
  elif [ "$c" -gt "$usable" ]; then
    cpus_note[$c]="all $usable processors (fewer than $c)"
  elif [ "$c" -lt "$usable" ] && [ -z "$list" ]; then
    cpus_note[$c]="all $usable processors (no taskset to keep it to $c)"
  elif [ "$c" -lt "$usable" ]; then
    # "0-3,8" lists processors 0, 1, 2, 3 and 8: the first $c of them.
    first=$(awk -v list="$list" -v n="$c" 'BEGIN {
      k = split(list, parts, ","); out = ""; got = 0
      for (i = 1; i <= k && got < n; i++) {
        m = split(parts[i], ends, "-"); lo = ends[1]; hi = (m > 1) ? ends[2] : ends[1]
        for (p = lo; p <= hi && got < n; p++) { out = out (got ? "," : "") p; got++ }
      }
      print out }')
    pin_of[$c]="taskset -c $first"
    cpus_note[$c]="$c of $usable processors (taskset -c $first)"
  fi
done
for c in "${cpu_counts[@]}"; do echo "== on $c: the tool runs on ${cpus_note[$c]}"; done
# The floor is one thread: it runs where the tool's smallest count runs.
floor_pin=${pin_of[${cpu_counts[0]}]}

mkdir -p "$work"

# Seconds between two $EPOCHREALTIME readings (no process is started to read the clock).
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f", b - a }'; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
  if (NR % 2) printf "%.6f", v[(NR + 1) / 2]; else printf "%.6f", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# The floor is a bound that only the machine's other work can raise: its fastest round is taken.
fastest() { printf '%s\n' "$@" | sort -g | head -n 1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a != "" && b > 0) printf "%.2f", a / b; else printf "n/a" }'; }

# Figures of each job by "<job>.<spelling>.<size>" (the floor, the input) and by
# "<job>.<spelling>.<size>.<cpus>" (the runs): the median with no "temp.txt" before the run and
# with an old one in its place, and the first run's peak memory.
declare -A med old_med floor_med reading_med peak input_bytes status_of
failures=0

# One run of the tool in the current folder; its seconds in $took, false when it failed.
run_once() {
  local c=$1 st=0 t0 t1
  cp settings.dat orvalinder.dat
  t0=$EPOCHREALTIME
  ${pin_of[$c]} "$batch" >/dev/null 2>stderr.txt || st=$?
  t1=$EPOCHREALTIME
  took=$(elapsed "$t0" "$t1")
  return "$st"
}

# One job on one drawing, on every processor count: a first run on each (under /usr/bin/time
# for the peak memory, under timeout), whose results must all be the same bytes; then rounds of
# timed runs, each round the I/O floor and the reading once and on every count a run without "temp.txt" and a
# run with the last one's "temp.txt" still in place, in turn first and second.
# The dialog's preview in a folder (its drawing and its conditions): the first preview, reading
# and converting, one after a change of a condition, and a pane's paint list; seconds, median.
# On every processor count of --cpus, pinned as the runs are ("<key>.<count>"); the figures on all
# processors, the dialog's, are also kept under the key itself.
declare -A pv_first pv_change pv_paint
preview_of() { # key folder
  local out c
  for c in "${cpu_counts[@]}"; do
    # shellcheck disable=SC2086 # the pin is words, or none
    out=$(cd "$2" && ${pin_of[$c]} "$bin/orvalinder-preview-bench" "$runs") || {
      echo "!! orvalinder-preview-bench failed in $2 on $c" >&2; failures=$((failures + 1)); continue; }
    read -r _ "pv_first[$1.$c]" _ "pv_change[$1.$c]" _ "pv_paint[$1.$c]" _ <<<"$out"
    echo "   preview on $c: $out"
  done
  local last=${cpu_counts[${#cpu_counts[@]} - 1]}
  for c in "${cpu_counts[@]}"; do [ "$c" = all ] && last=all; done
  pv_first[$1]=${pv_first[$1.$last]:-}
  pv_change[$1]=${pv_change[$1.$last]:-}
  pv_paint[$1]=${pv_paint[$1.$last]:-}
}

run_job() {
  local job=$1 spelling=$2 size=$3 input=$4 dir=$5 expect_circles=${6:-}
  local key="$job.$spelling.$size" c st
  mkdir -p "$dir"
  ln -f "$input" "$dir/jwc_temp.txt"
  "$bin/orvalinder-generate" --settings "$job" --output "$dir/settings.dat"
  input_bytes[$key]=$(stat -c %s "$input")
  cd "$dir"
  rm -f reference.txt

  local counts=()
  for c in "${cpu_counts[@]}"; do
    local k="$key.$c"
    cp settings.dat orvalinder.dat
    rm -f temp.txt
    st=0
    if [ "$have_time" = 1 ]; then
      # shellcheck disable=SC2086 # the pin is words, or none
      /usr/bin/time -f '%M' -o time.txt timeout "$limit" ${pin_of[$c]} "$batch" >stdout.txt \
        2>stderr.txt || st=$?
      peak[$k]=$(tail -n 1 time.txt)
    else
      # shellcheck disable=SC2086
      timeout "$limit" ${pin_of[$c]} "$batch" >stdout.txt 2>stderr.txt || st=$?
      peak[$k]=""
    fi
    if [ "$st" = 124 ]; then
      status_of[$k]="stopped after ${limit} s"
      continue
    fi
    if [ "$st" != 0 ]; then
      status_of[$k]="exit $st"
      echo "!! job ($job), $spelling, $size records on $c: orvalinder-batch exited with $st" >&2
      tail -n 5 stderr.txt >&2 || true
      failures=$((failures + 1))
      continue
    fi
    if [ "$(head -c 4 temp.txt | tr '\r\n' 'RN')" != hdRN ]; then
      status_of[$k]="bad temp.txt"
      echo "!! job ($job), $spelling, $size records on $c: temp.txt does not begin with hd" >&2
      failures=$((failures + 1))
      continue
    fi
    if [ -n "$expect_circles" ]; then
      local got
      got=$(grep -c '^ci ' temp.txt || true)
      if [ "$got" != "$expect_circles" ]; then
        status_of[$k]="$got circles out, $expect_circles groups"
        echo "!! job ($job), $spelling, $size records on $c: $got circles in temp.txt, expected $expect_circles" >&2
        failures=$((failures + 1))
        continue
      fi
    fi
    # The result never depends on the number of processors.
    if [ ! -e reference.txt ]; then
      mv temp.txt reference.txt
    elif ! cmp -s temp.txt reference.txt; then
      status_of[$k]="temp.txt differs"
      echo "!! job ($job), $spelling, $size records on $c: temp.txt differs from the one on ${counts[0]}" >&2
      failures=$((failures + 1))
      continue
    fi
    counts+=("$c")
  done

  if [ ${#counts[@]} -gt 0 ]; then
    local r f
    declare -A fresh_times old_times
    local floors=() readings=()
    for ((r = 0; r < runs; r++)); do
      rm -f floor.out
      f=$($floor_pin "$bin/orvalinder-floor" jwc_temp.txt reference.txt floor.out) || {
        echo "!! orvalinder-floor failed" >&2; failures=$((failures + 1)); break; }
      floors+=("${f%% *}")
      rm -f floor.out
      f=$($floor_pin "$bin/orvalinder-floor" --reading jwc_temp.txt) || {
        echo "!! orvalinder-floor --reading failed" >&2; failures=$((failures + 1)); break; }
      readings+=("${f%% *}")
      for c in "${counts[@]}"; do
        # The second of two runs in a row is a few per cent faster than the first even when
        # both are alike: the run with an old "temp.txt" goes second on even rounds and first
        # on odd ones, so that the order favours neither.
        if ((r % 2 == 0)); then
          rm -f temp.txt
          if run_once "$c"; then fresh_times[$c]+=" $took"; else status_of[$key.$c]="exit $?"; fi
          if run_once "$c"; then old_times[$c]+=" $took"; else status_of[$key.$c]="exit $?"; fi
        else
          # The old "temp.txt" is a result of the job, as the one an earlier run leaves.
          [ -e temp.txt ] || cp reference.txt temp.txt
          if run_once "$c"; then old_times[$c]+=" $took"; else status_of[$key.$c]="exit $?"; fi
          rm -f temp.txt
          if run_once "$c"; then fresh_times[$c]+=" $took"; else status_of[$key.$c]="exit $?"; fi
        fi
      done
    done
    [ ${#floors[@]} -gt 0 ] && floor_med[$key]=$(fastest "${floors[@]}")
    [ ${#readings[@]} -gt 0 ] && reading_med[$key]=$(fastest "${readings[@]}")
    for c in "${counts[@]}"; do
      if [ -n "${status_of[$key.$c]:-}" ]; then
        failures=$((failures + 1))
        continue
      fi
      # shellcheck disable=SC2086 # the lists are words
      med[$key.$c]=$(median ${fresh_times[$c]})
      # shellcheck disable=SC2086
      old_med[$key.$c]=$(median ${old_times[$c]})
      status_of[$key.$c]=ok
    done
  fi
  rm -f temp.txt floor.out
  if [ "$keep" = 1 ]; then
    [ -e reference.txt ] && mv reference.txt temp.txt
  else
    rm -f reference.txt
  fi
  cd "$work"
}

for spelling in "${spellings[@]}"; do
  spell_args=()
  [ "$spelling" = host ] && spell_args=(--host-spelling)
  for size in "${sizes[@]}"; do
    sdir="$work/$spelling/$size"
    mkdir -p "$sdir"
    echo "== $size records, $spelling numbers: generating"
    "$bin/orvalinder-generate" --records "$size" --seed 1 "${spell_args[@]}" \
      --output "$sdir/drawing.txt" 2>"$sdir/drawing.stats"
    "$bin/orvalinder-generate" --records "$size" --seed 1 --circle-groups "${spell_args[@]}" \
      --output "$sdir/circles.txt" 2>"$sdir/circles.stats"
    groups=$(sed -n 's/.*groups=\([0-9]*\).*/\1/p' "$sdir/circles.stats")
    echo "   $(cat "$sdir/drawing.stats")"
    echo "   $(cat "$sdir/circles.stats")"
    for job in a b c; do
      echo "== $size records, $spelling numbers: job ($job)"
      if [ "$job" = c ]; then
        run_job c "$spelling" "$size" "$sdir/circles.txt" "$sdir/c" "$groups"
      else
        run_job "$job" "$spelling" "$size" "$sdir/drawing.txt" "$sdir/$job"
      fi
    done
    echo "== $size records, $spelling numbers: the dialog's preview of job (a)"
    preview_of "$spelling.$size" "$sdir/a"
    [ "$keep" = 1 ] || rm -f "$sdir/drawing.txt" "$sdir/circles.txt" "$sdir"/*/jwc_temp.txt
  done
done

echo "== the dialog's preview of the demo folder with its example conditions"
mkdir -p "$work/demo"
cp "$root/demo/jwc_temp.txt" "$work/demo/jwc_temp.txt"
cp "$root/demo/example-conditions.dat" "$work/demo/orvalinder.dat"
preview_of demo "$work/demo"

# The dialog's start-up: from process start to the first shown window, as the probe reports it.
startup=""
if [ -x "$bin/orvalinder-startup-probe" ]; then
  echo "== dialog start-up (QT_QPA_PLATFORM=offscreen)"
  pdir="$work/startup"
  mkdir -p "$pdir"
  cd "$pdir"
  shots=()
  for ((r = 0; r < runs + 1; r++)); do
    out=$(QT_QPA_PLATFORM=offscreen "$bin/orvalinder-startup-probe" 2>/dev/null | tail -n 1) || {
      echo "!! orvalinder-startup-probe failed" >&2; failures=$((failures + 1)); break; }
    # The probe prints the milliseconds from process start to the first painted window; the
    # first run only warms the caches.
    [ "$r" -gt 0 ] && shots+=("$(awk '{ printf "%.4f", $NF / 1000 }' <<<"$out")")
  done
  [ ${#shots[@]} -gt 0 ] && startup=$(median "${shots[@]}")
  cd "$work"
fi

echo
echo "== micro-benchmarks"
"$bin/orvalinder-micro-bench" "${micro_args[@]}" || failures=$((failures + 1))

# The Windows runner under wine beside the Linux one: the same drawing and conditions, the
# median of the runs each, and the ratio, so that a path slow on Windows (file writes, threads,
# the rename) shows. Wine adds its own costs (starting a process, making a thread), so the ratio
# is an upper bound of Windows' own.
declare -A wine_linux wine_windows wine_status
if [ -n "$wine_batch" ]; then
  wine=/usr/lib/wine/wine64
  [ -x "$wine" ] || wine=$(command -v wine64 || command -v wine || true)
  if [ -z "$wine" ]; then
    echo "!! --wine: wine is not installed (scripts/install-deps.sh --windows)" >&2
    failures=$((failures + 1))
  else
    wsize=${sizes[0]}
    wdir="$work/wine"
    mkdir -p "$wdir"
    echo "== under wine: $wsize records, plain numbers (a prefix first, about 20 s)"
    export WINEPREFIX="$wdir/prefix" WINEDEBUG=-all
    wineserver -k 2>/dev/null || true
    wineboot -i >/dev/null 2>&1
    wineserver -w
    # One wine server for all the runs, as a Windows session has: none of them pays its start.
    wineserver -p
    "$bin/orvalinder-generate" --records "$wsize" --seed 1 --output "$wdir/drawing.txt" 2>/dev/null
    "$bin/orvalinder-generate" --records "$wsize" --seed 1 --circle-groups \
      --output "$wdir/circles.txt" 2>/dev/null
    for job in a b c; do
      jdir="$wdir/$job"
      mkdir -p "$jdir/linux" "$jdir/windows"
      input="$wdir/drawing.txt"
      [ "$job" = c ] && input="$wdir/circles.txt"
      for side in linux windows; do
        cp "$input" "$jdir/$side/jwc_temp.txt"
        "$bin/orvalinder-generate" --settings "$job" --output "$jdir/$side/settings.dat"
      done
      lt=() wt=()
      for ((r = 0; r < runs; r++)); do
        cd "$jdir/linux" && cp settings.dat orvalinder.dat && rm -f temp.txt
        t0=$EPOCHREALTIME
        "$batch" >/dev/null 2>&1 || true
        lt+=("$(elapsed "$t0" "$EPOCHREALTIME")")
        cd "$jdir/windows" && cp settings.dat orvalinder.dat && rm -f temp.txt
        t0=$EPOCHREALTIME
        "$wine" "$wine_batch" >/dev/null 2>&1 || true
        wt+=("$(elapsed "$t0" "$EPOCHREALTIME")")
      done
      cd "$work"
      wine_linux[$job]=$(median "${lt[@]}")
      wine_windows[$job]=$(median "${wt[@]}")
      if [ -e "$jdir/linux/temp.txt" ] && cmp -s "$jdir/linux/temp.txt" "$jdir/windows/temp.txt"; then
        wine_status[$job]=ok
      else
        wine_status[$job]="temp.txt differs"
        echo "!! job ($job) under wine: temp.txt is not the Linux runner's" >&2
        failures=$((failures + 1))
      fi
    done
    wineserver -k 2>/dev/null || true
    [ "$keep" = 1 ] || rm -rf "$wdir"
  fi
fi

# ---------------------------------------------------------------- figures
if [ -n "$wine_batch" ] && [ ${#wine_status[@]} -gt 0 ]; then
  echo
  echo "== orvalinder-batch.exe under wine beside orvalinder-batch, ${sizes[0]} records, median of $runs runs"
  printf '%-4s %10s %10s %8s  %s\n' job 'linux s' 'wine s' 'wine/lx' status
  for job in a b c; do
    printf '%-4s %10s %10s %8s  %s\n' "$job" "${wine_linux[$job]}" "${wine_windows[$job]}" \
      "$(ratio "${wine_windows[$job]}" "${wine_linux[$job]}")" "${wine_status[$job]}"
  done
fi
echo
echo "== whole runs of orvalinder-batch, median of $runs runs"
echo "   floor: reading the input once and writing the job's temp.txt once, the fastest of the same rounds"
echo "   old temp.txt: the run with the last run's temp.txt still in place, / the run without"
printf '%-4s %-5s %9s %4s %8s %9s %8s %9s %7s %9s %7s %8s %7s  %s\n' job nums records cpus \
  'in MB' 'median s' 's/M rec' 'floor s' 'x floor' 'old s' 'old/new' 'peak MB' 'peak/in' status
for spelling in "${spellings[@]}"; do
  for size in "${sizes[@]}"; do
    for job in a b c; do
      key="$job.$spelling.$size"
      [ -n "${input_bytes[$key]:-}" ] || continue
      in_mb=$(awk -v b="${input_bytes[$key]}" 'BEGIN { printf "%.1f", b / 1048576 }')
      f=${floor_med[$key]:-}
      for c in "${cpu_counts[@]}"; do
        k="$key.$c"
        m=${med[$k]:-}
        o=${old_med[$k]:-}
        pk=${peak[$k]:-}
        per_m=n/a; pk_mb=n/a; pk_in=n/a
        [ -n "$m" ] && per_m=$(awk -v t="$m" -v n="$size" 'BEGIN { printf "%.3f", t / (n / 1e6) }')
        if [ -n "$pk" ]; then
          pk_mb=$(awk -v k="$pk" 'BEGIN { printf "%.1f", k / 1024 }')
          pk_in=$(awk -v k="$pk" -v b="${input_bytes[$key]}" 'BEGIN { printf "%.2f", k * 1024 / b }')
        fi
        printf '%-4s %-5s %9s %4s %8s %9s %8s %9s %7s %9s %7s %8s %7s  %s\n' "($job)" "$spelling" \
          "$size" "$c" "$in_mb" "${m:-n/a}" "$per_m" "${f:-n/a}" "$(ratio "$m" "$f")" \
          "${o:-n/a}" "$(ratio "$o" "$m")" "$pk_mb" "$pk_in" "${status_of[$k]:-?}"
      done
    done
  done
done

# The reading alone, beside the floor and the run on one processor: what is left of a run once
# its lines are found and their numbers read is the conversion and the writing.
if [ ${#reading_med[@]} -gt 0 ]; then
  echo
  echo "== reading alone: the input mapped, its lines found and their numbers read by the tool's"
  echo "   number reader, on one processor, nothing written; the fastest of the same rounds"
  printf '%-4s %-5s %9s %9s %9s %9s %12s\n' job nums records 'floor s' 'reading s' 'x floor' \
    'run on 1 / reading'
  for spelling in "${spellings[@]}"; do
    for size in "${sizes[@]}"; do
      for job in a b c; do
        key="$job.$spelling.$size"
        rd=${reading_med[$key]:-}
        [ -n "$rd" ] || continue
        printf '%-4s %-5s %9s %9s %9s %9s %12s\n' "($job)" "$spelling" "$size" "${floor_med[$key]:-n/a}" \
          "$rd" "$(ratio "$rd" "${floor_med[$key]:-}")" "$(ratio "${med[$key.1]:-}" "$rd")"
      done
    done
  done
fi

has_size() { local s; for s in "${sizes[@]}"; do [ "$s" = "$1" ] && return 0; done; return 1; }
has_cpus() { local c; for c in "${cpu_counts[@]}"; do [ "$c" = "$1" ] && return 0; done; return 1; }
if has_cpus 1 && [ ${#cpu_counts[@]} -gt 1 ]; then
  echo
  echo "== speed-up: median on 1 processor / median on more"
  for spelling in "${spellings[@]}"; do
    for size in "${sizes[@]}"; do
      line=""
      for job in a b c; do
        for c in "${cpu_counts[@]}"; do
          [ "$c" = 1 ] && continue
          line+=$(printf '  (%s) on %s x%s' "$job" "$c" "$(ratio "${med[$job.$spelling.$size.1]:-}" "${med[$job.$spelling.$size.$c]:-}")")
        done
      done
      printf '%-5s %9s%s\n' "$spelling" "$size" "$line"
    done
  done
fi
growth=()
if has_size 1000000 && has_size 4000000 && has_cpus 2; then
  echo
  echo "== growth on 2 processors: median on 4000000 records / median on 1000000 records"
  for spelling in "${spellings[@]}"; do
    for job in a b c; do
      g=$(ratio "${med[$job.$spelling.4000000.2]:-}" "${med[$job.$spelling.1000000.2]:-}")
      growth+=("$g ($job) $spelling")
      printf '(%s) %-5s %s\n' "$job" "$spelling" "$g"
    done
  done
fi
[ -n "$startup" ] && { echo; echo "== dialog start-up: median $startup s"; }

# ---------------------------------------------------------------- targets
# The floor and memory targets are judged on drawings of a million records and more: on a
# small one the program's start and its fixed memory are most of what is measured.
judged_sizes=()
for size in "${sizes[@]}"; do [ "$size" -ge 1000000 ] && judged_sizes+=("$size"); done

# "holds" when every figure is within the bound, "MISSED" when one is not or is missing, "not
# measured" when there is none. Each figure is "<value> <label>"; format shows a value
# ("%sx", "x%s", "%s s").
judge() {
  local what=$1 op=$2 bound=$3 format=$4; shift 4
  local shown="" verdict=holds fig v
  [ $# -gt 0 ] || { echo "$what: not measured"; return; }
  for fig in "$@"; do
    v=${fig%% *}
    if [ "$v" = n/a ]; then
      verdict=MISSED
    else
      # shellcheck disable=SC2059 # the format is the caller's
      v=$(printf "$format" "$v")
      awk -v a="${fig%% *}" -v b="$bound" -v op="$op" 'BEGIN {
        exit !((op == "<=" && a <= b) || (op == ">=" && a >= b) || (op == "<" && a < b)) }' ||
        verdict=MISSED
    fi
    shown+=" ${fig#* } $v,"
  done
  echo "$what:${shown%,}: $verdict"
}

# The ratios to the floor of one job on one processor count, as figures for judge().
floor_figures() {
  local sp size
  for sp in "${spellings[@]}"; do
    for size in "${judged_sizes[@]}"; do
      echo "$(ratio "${med[$1.$sp.$size.$2]:-}" "${floor_med[$1.$sp.$size]:-}") $sp $size"
    done
  done
}

echo
# Other work on the machine slows the runs: the load says how far to trust the times.
echo "== targets (load average $(cut -d' ' -f1-3 /proc/loadavg); sizes judged: ${judged_sizes[*]:-none of 1M or more})"
for target in "a 1 4" "a 2 3" "b 1 6" "c 1 6"; do
  read -r job c bound <<<"$target"
  what="job ($job) on $c processor$([ "$c" = 1 ] || echo s) within ${bound}x the floor"
  if has_cpus "$c" && [ ${#judged_sizes[@]} -gt 0 ]; then
    mapfile -t figs < <(floor_figures "$job" "$c")
    judge "$what" '<=' "$bound" '%sx' "${figs[@]}"
    # A bound below the reading alone cannot be reached by a run that reads its numbers on one
    # processor: that is shown beside the target, not judged.
    [ "$c" = 1 ] || continue
    shown=""
    for sp in "${spellings[@]}"; do
      for size in "${judged_sizes[@]}"; do
        shown+=" $sp $size $(ratio "${reading_med[$job.$sp.$size]:-}" "${floor_med[$job.$sp.$size]:-}")x,"
      done
    done
    echo "   (the reading alone on one processor is, times the floor:${shown%,})"
  else
    echo "$what: not measured (needs --cpus $c and a size of 1M or more)"
  fi
done
if has_cpus all && [ ${#judged_sizes[@]} -gt 0 ]; then
  for job in a b c; do
    shown=""
    while read -r v label; do shown+=" $label ${v}x,"; done < <(floor_figures "$job" all)
    echo "job ($job) on all processors, times the floor (no target):${shown%,}"
  done
fi

# With an old "temp.txt" in place: every job, spelling, judged size and processor count.
slow_worst=""; slow_label=""; slow_over=()
for spelling in "${spellings[@]}"; do
  for size in "${judged_sizes[@]}"; do
    for job in a b c; do
      for c in "${cpu_counts[@]}"; do
        k="$job.$spelling.$size.$c"
        r=$(ratio "${old_med[$k]:-}" "${med[$k]:-}")
        [ "$r" = n/a ] && continue
        awk -v a="$r" 'BEGIN { exit !(a > 1.10) }' && slow_over+=("($job) $spelling $size on $c ${r}x")
        if [ -z "$slow_worst" ] || awk -v a="$r" -v b="$slow_worst" 'BEGIN { exit !(a > b) }'; then
          slow_worst=$r; slow_label="($job) $spelling $size on $c"
        fi
      done
    done
  done
done
if [ -z "$slow_worst" ]; then
  echo "no job more than 10 % slower with an old temp.txt: not measured"
elif [ ${#slow_over[@]} -eq 0 ]; then
  echo "no job more than 10 % slower with an old temp.txt: worst ${slow_worst}x ($slow_label): holds"
else
  echo "no job more than 10 % slower with an old temp.txt: $(printf '%s, ' "${slow_over[@]}" | sed 's/, $//'): MISSED"
fi

if has_cpus 1 && has_cpus 2 && has_size 4000000; then
  figs=()
  for job in a b c; do
    for spelling in "${spellings[@]}"; do
      figs+=("$(ratio "${med[$job.$spelling.4000000.1]:-}" "${med[$job.$spelling.4000000.2]:-}") ($job) $spelling")
    done
  done
  judge "speed-up from 1 to 2 processors at least x1.6 on 4M records" '>=' 1.6 'x%s' "${figs[@]}"
else
  echo "speed-up from 1 to 2 processors at least x1.6 on 4M records: not measured (needs --cpus 1,2 and size 4000000)"
fi

worst=""; worst_label=""
for k in "${!peak[@]}"; do
  [ -n "${peak[$k]}" ] || continue
  IFS=. read -r job spelling size c <<<"$k"
  [ "$size" -ge 1000000 ] || continue
  r=$(awk -v p="${peak[$k]}" -v b="${input_bytes[$job.$spelling.$size]}" 'BEGIN { printf "%.2f", p * 1024 / b }')
  if [ -z "$worst" ] || awk -v a="$r" -v b="$worst" 'BEGIN { exit !(a > b) }'; then
    worst=$r; worst_label="($job) $spelling $size on $c"
  fi
done
if [ -n "$worst" ]; then
  echo "peak memory at most 2x the input file: worst ${worst}x ($worst_label): $(awk -v a="$worst" 'BEGIN { print (a <= 2) ? "holds" : "MISSED" }')"
elif [ "$have_time" = 1 ]; then
  echo "peak memory at most 2x the input file: not judged (no drawing of 1M records or more)"
else
  echo "peak memory at most 2x the input file: not measured (no /usr/bin/time)"
fi

if has_cpus 2 && has_size 1000000; then
  figs=()
  for spelling in "${spellings[@]}"; do figs+=("${med[a.$spelling.1000000.2]:-n/a} $spelling"); done
  judge "job (a) on 1M records on 2 processors under 0.4 s" '<' 0.4 '%s s' "${figs[@]}"
  figs=()
  for spelling in "${spellings[@]}"; do figs+=("${med[c.$spelling.1000000.2]:-n/a} $spelling"); done
  judge "job (c) on 1M circles on 2 processors under 1 s" '<' 1 '%s s' "${figs[@]}"
fi
if [ ${#growth[@]} -gt 0 ]; then
  judge "4M run at most 4.5x the 1M run on 2 processors" '<=' 4.5 '%sx' "${growth[@]}"
fi
if [ -n "$startup" ]; then
  judge "dialog on screen within 0.3 s" '<=' 0.3 '%s s' "$startup median"
else
  echo "dialog on screen within 0.3 s: not measured (no orvalinder-startup-probe)"
fi

# The dialog's preview: at once on the demo; on a million records within about twice the
# headless run of the same job, on as many processors as the dialog has.
if [ -n "${pv_first[demo]:-}" ]; then
  judge "preview of the demo under 50 ms" '<' 0.05 '%s s' "${pv_first[demo]} first" \
    "${pv_change[demo]} after-a-change"
else
  echo "preview of the demo under 50 ms: not measured"
fi
figs=()
for spelling in "${spellings[@]}"; do
  for size in "${judged_sizes[@]}"; do
    [ -n "${pv_first[$spelling.$size]:-}" ] || continue
    figs+=("$(ratio "${pv_first[$spelling.$size]}" "${med[a.$spelling.$size.all]:-}") $spelling $size")
  done
done
if has_cpus all && [ ${#figs[@]} -gt 0 ]; then
  judge "first preview of job (a) within 2x its headless run on all processors" '<=' 2 '%sx' \
    "${figs[@]}"
  shown=""
  for spelling in "${spellings[@]}"; do
    for size in "${judged_sizes[@]}"; do
      k=$spelling.$size
      [ -n "${pv_change[$k]:-}" ] &&
        shown+=" $spelling $size ${pv_change[$k]} s after a change, paint list ${pv_paint[$k]} s,"
    done
  done
  echo "preview of job (a), on the preview's and the pane's threads (no target):${shown%,}"
  shown=""
  for spelling in "${spellings[@]}"; do
    for size in "${judged_sizes[@]}"; do
      for c in "${cpu_counts[@]}"; do
        k=$spelling.$size.$c
        [ -n "${pv_first[$k]:-}" ] &&
          shown+=" $spelling $size on $c ${pv_first[$k]} s ($(ratio "${pv_first[$k]}" "${med[a.$k]:-}")x),"
      done
    done
  done
  echo "first preview of job (a) against its headless run on each count (no target):${shown%,}"
else
  echo "first preview of job (a) within 2x its headless run on all processors: not measured (needs --cpus all and a size of 1M or more)"
fi

if [ "$failures" -gt 0 ]; then
  echo "run-benchmarks.sh: $failures run(s) failed" >&2
  exit 1
fi
