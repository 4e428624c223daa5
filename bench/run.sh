#!/usr/bin/env bash
# `make bench`: builds every benchmark in bench/, makes the large demo company
# once (1,000,000 ledger rows, 5,000 customers, 200 vehicles; kept in the
# build folder and reused), runs each benchmark and writes bench/RESULTS.md:
# the machine, the floor (a plain SUM(Borc) scan of the same file) first,
# then every figure with its median of 5, least and most, and its ratio to
# the floor.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
ROWS=1000000
COMPANY=$BUILD/bench/Bench-${ROWS}.sqlite
OUT=bench/RESULTS.md

[ -f "$BUILD/build.ninja" ] || cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
benches=()
for f in bench/bench_*.cpp; do benches+=("$(basename "$f" .cpp)"); done
cmake --build "$BUILD" --target savu savu-cli "${benches[@]}"

if [ ! -f "$COMPANY" ]; then
    echo "Örnek firma oluşturuluyor (bir kez): $COMPANY"
    "$BUILD/savu-cli" demo --db "$COMPANY.part" --ledger-rows $ROWS --customers 5000 --vehicles 200
    mv "$COMPANY.part" "$COMPANY"
fi

# Other work on the machine moves every figure: the load is written down.
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log=$work/log
: >"$log"
# The floor's program first; the others in name order.
order=(bench_ledger)
for b in "${benches[@]}"; do [ "$b" = bench_ledger ] || order+=("$b"); done
for b in "${order[@]}"; do
    echo "== $b" | tee -a "$log"
    case $b in
        bench_report) "$BUILD/bench/$b" 1000 10000 | tee -a "$log" ;;
        *) "$BUILD/bench/$b" $ROWS "$COMPANY" | tee -a "$log" ;;
    esac
done

# Start to the login window: the real program under a private X server, the
# clock stopped when a window titled "Giriş" is there (xdotool asks every
# few milliseconds, which the figure includes).
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
    display=:$((90 + RANDOM % 100))
    Xvfb "$display" -screen 0 1600x1000x24 >/dev/null 2>&1 &
    xvfb=$!
    sleep 1
    # One home for every start, the first start untimed: fontconfig's cache
    # and the program's settings are there as on a user's machine.
    home=$work/home
    mkdir -p "$home"
    times=()
    for i in 0 1 2 3 4 5; do
        start=$(date +%s%N)
        DISPLAY=$display HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
            XDG_CACHE_HOME=$home/.cache XDG_RUNTIME_DIR=$home "$BUILD/savu" >/dev/null 2>&1 &
        pid=$!
        until DISPLAY=$display xdotool search --name '^Giriş' >/dev/null 2>&1; do
            kill -0 $pid 2>/dev/null || break
            sleep 0.005
        done
        end=$(date +%s%N)
        [ "$i" = 0 ] || times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", (b - a) / 1e6 }')")
        kill $pid 2>/dev/null || true
        wait $pid 2>/dev/null || true
    done
    kill $xvfb 2>/dev/null || true
    wait $xvfb 2>/dev/null || true
    sorted=$(printf '%s\n' "${times[@]}" | sort -n)
    printf 'RESULT\tstart\tProgramın başlatılmasından giriş penceresine\t%s\t%s\t%s\tms\n' \
        "$(echo "$sorted" | sed -n 3p)" "$(echo "$sorted" | head -1)" "$(echo "$sorted" | tail -1)" | tee -a "$log"
else
    echo "Xvfb ya da xdotool yok: açılış süresi ölçülmedi" | tee -a "$log"
fi

cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
mem=$(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo)
os=$(. /etc/os-release && echo "$PRETTY_NAME")
{
    echo "# Benchmark results"
    echo
    echo "Written by \`make bench\` (bench/run.sh) on $(date '+%Y-%m-%d %H:%M'). Machine: $cpu, $(nproc) cores, $mem memory, $os;"
    grep -P '^INFO\t' "$log" | awk -F'\t' '{ printf "%s%s %s", (n++ ? ", " : ""), $2, $3 } END { print "." }'
    echo
    echo "Load average (1, 5, 15 min) before the run: $load_before; after: $(cut -d' ' -f1-3 /proc/loadavg)."
    echo "Company: \`savu-cli demo\` with $ROWS ledger rows, 5,000 customers, 200 vehicles ($(du -m "$COMPANY" | cut -f1) MB)."
    echo "Each figure is the median of 5 runs, with the least and the most; the ratio is to the floor, a plain"
    echo "\`SELECT SUM(Borc) FROM TBLHesap\` on the same file: the least any whole-ledger figure can cost."
    echo
    echo "| Work | Median | Min | Max | × floor | Goal |"
    echo "|---|---:|---:|---:|---:|---|"
    grep -P '^RESULT\t' "$log" | awk -F'\t' '
        BEGIN {
            goal["save"] = "≤ 5 ms"
            goal["statement-window"] = "≤ 20 ms"
            goal["pdf-10000"] = "≤ 1.5 s"
            goal["preview-first-page"] = "≤ 0.5 s"
            goal["customers"] = "≤ 150 ms"
            goal["start"] = "≤ 0.5 s"
        }
        { key[NR] = $2; what[NR] = $3; med[NR] = $4; lo[NR] = $5; hi[NR] = $6; unit[NR] = $7
          if ($2 == "floor") floor = $4 }
        END {
            for (i = 1; i <= NR; i++) if (key[i] == "floor") line(i)
            for (i = 1; i <= NR; i++) {
                if (key[i] == "floor") continue
                line(i)
                if (key[i] == "statement-window")
                    printf "| Hesap raporu penceresi (hesaprap: ölçümü o yazacak) | | | | | |\n"
            }
        }
        function line(i,   ratio) {
            ratio = (unit[i] == "ms" && floor > 0) ? sprintf("%.2f", med[i] / floor) : ""
            printf "| %s | %s | %s | %s | %s | %s |\n", what[i], fmt(med[i], unit[i]), fmt(lo[i], unit[i]),
                fmt(hi[i], unit[i]), ratio, goal[key[i]]
        }
        function fmt(v, u) { return (u == "ms" && v >= 1000) ? sprintf("%.2f s", v / 1000) : sprintf("%.1f %s", v, u) }'
} >"$OUT"
echo
cat "$OUT"
