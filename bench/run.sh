#!/usr/bin/env bash
# `make bench`: builds every benchmark in bench/, makes the large demo company
# once (1,000,000 ledger rows, 5,000 customers, 200 vehicles; kept in the
# build folder and reused), runs each benchmark and writes bench/RESULTS.md:
# the machine, the floor (a plain SUM(Borc) scan of the same company) first,
# then every figure with its median of 5, least and most, and its ratio to
# the floor.
#
# When the PostgreSQL server programs are installed, every benchmark runs a
# second time on the server engine: a private server in $BUILD/bench/pg
# (made once and kept with its data, started for the run and stopped after
# it, reachable only through a Unix socket in that folder), holding the same
# company copied from the file with `savu-cli copy`. The table then shows
# both engines side by side, each figure against its own engine's floor.
#
# ROWS=20000 bench/run.sh tries the whole run on a small company (its own
# file and database, named by the row count); OUT=file writes the table
# elsewhere than bench/RESULTS.md.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
ROWS=${ROWS:-1000000}
COMPANY=$BUILD/bench/Bench-${ROWS}.sqlite
OUT=${OUT:-bench/RESULTS.md}

[ -f "$BUILD/build.ninja" ] || cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
benches=()
for f in bench/bench_*.cpp; do benches+=("$(basename "$f" .cpp)"); done
cmake --build "$BUILD" --target savu savu-cli "${benches[@]}" floor_csv floor_xlsx floor_dialog

if [ ! -f "$COMPANY" ]; then
    echo "Örnek firma oluşturuluyor (bir kez): $COMPANY"
    "$BUILD/savu-cli" demo --db "$COMPANY.part" --ledger-rows "$ROWS" --customers 5000 --vehicles 200
    mv "$COMPANY.part" "$COMPANY"
fi

# The server programs, the newest version first, as the tests find them.
pg_bin=
for d in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -rV); do
    if [ -x "$d/initdb" ] && [ -x "$d/pg_ctl" ]; then
        pg_bin=$d
        break
    fi
done
# The server refuses to run as root: there it runs as user postgres.
as_server() {
    if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
pg_dir=$(cd "$BUILD" && pwd)/bench/pg # the socket's folder is named by its path
pg_port=55433
pg_user=${USER:-$(id -un)}
pg_note=
if [ -z "$pg_bin" ]; then
    pg_note="PostgreSQL server programs are not installed (/usr/lib/postgresql/*/bin/initdb): only the embedded engine was measured."
elif [ "$(id -u)" = 0 ] && ! id postgres >/dev/null 2>&1; then
    pg_note="Running as root without a postgres user to run the server as: only the embedded engine was measured."
elif [ ${#pg_dir} -gt 90 ]; then
    # A Unix socket's path is limited to about 100 bytes.
    pg_note="The build folder's path is too long for the server's socket ($pg_dir): only the embedded engine was measured."
fi

# Other work on the machine moves every figure: the load is written down.
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
work=$(mktemp -d)
pg_running=
cleanup() {
    if [ -n "$pg_running" ]; then
        as_server "$pg_bin/pg_ctl" -D "$pg_dir/data" -m fast -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP # the server is stopped then too

# The floor's program first; the others in name order.
order=(bench_ledger)
for b in "${benches[@]}"; do [ "$b" = bench_ledger ] || order+=("$b"); done
failed=()
# run ENGINE LOG: every benchmark on one engine, its lines into LOG.
run() {
    local engine=$1 log=$2 b
    : >"$log"
    for b in "${order[@]}"; do
        echo "== $b ($engine)" | tee -a "$log"
        local args
        case $engine/$b in
            sqlite/bench_report) args=(1000 10000) ;;
            postgresql/bench_report) args=(1000 10000 --pg "$server dbname=Bench") ;;
            sqlite/*) args=("$ROWS" "$COMPANY") ;;
            postgresql/*) args=("$ROWS" "$server dbname=$database") ;;
        esac
        if ! "$BUILD/bench/$b" "${args[@]}" 2>&1 | tee -a "$log"; then
            failed+=("$b ($engine)")
        fi
    done
}
log=$work/sqlite.log
run sqlite "$log"

# The whole account report with its running balance to CSV and to a
# spreadsheet by savu-cli, each beside its floor measured in the same run: a
# plain C program writing the same rows and figures from the same file
# (bench/floor_csv.c), and libxlsxwriter in its constant-memory mode writing
# the same cells (bench/floor_xlsx.c). Time and peak memory (/usr/bin/time -v)
# of five runs each.
whole_report() {
    local log=$1 dir=$work/whole
    mkdir -p "$dir"
    # measure KEY WHAT COMMAND...: a RESULT line for the time, one for the memory.
    measure() {
        local key=$1 what=$2 i start end
        shift 2
        local times=() mems=()
        for i in 1 2 3 4 5; do
            start=$(date +%s%N)
            if ! /usr/bin/time -v -o "$dir/time.txt" "$@" >/dev/null 2>"$dir/err.txt"; then
                cat "$dir/err.txt"
                failed+=("$key")
                return
            fi
            end=$(date +%s%N)
            times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", (b - a) / 1e6 }')")
            mems+=("$(awk -F: '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' "$dir/time.txt")")
            rm -f "$dir"/out.*
        done
        printf 'RESULT\t%s\t%s\t%s\tms\n' "$key" "$what" "$(five "${times[@]}")" | tee -a "$log"
        printf 'RESULT\t%s-mem\t%s: en yüksek bellek\t%s\tMiB\n' "$key" "$what" "$(five "${mems[@]}")" | tee -a "$log"
    }
    # median, least and most of five figures, tab-separated
    five() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { printf "%s\t%s\t%s", v[3], v[1], v[NR] }'; }
    measure csv-whole "Hesap raporu tamamı, yürüyen bakiyeyle, CSV'ye (savu-cli report HesapRap --csv)" \
        "$BUILD/savu-cli" report HesapRap --db "$COMPANY" --csv "$dir/out.csv"
    measure csv-floor "Taban: düz C programı aynı satırları ve rakamları aynı dosyadan CSV'ye yazar" \
        "$BUILD/bench/floor_csv" "$COMPANY" "$dir/out.csv"
    measure xlsx-whole "Hesap raporu tamamı, yürüyen bakiyeyle, Excel'e (savu-cli report HesapRap --xlsx)" \
        "$BUILD/savu-cli" report HesapRap --db "$COMPANY" --xlsx "$dir/out.xlsx"
    measure xlsx-floor "Taban: libxlsxwriter sabit bellek kipinde aynı hücreleri yazar" \
        "$BUILD/bench/floor_xlsx" "$COMPANY" "$dir/out.xlsx"
}
whole_report "$log"

# The server runs only for its own figures: on SQLite's, nothing else
# of ours is busy.
pg_log=
if [ -z "$pg_note" ]; then
    if [ ! -f "$pg_dir/data/PG_VERSION" ]; then
        echo "PostgreSQL sunucusu hazırlanıyor (bir kez): $pg_dir"
        rm -rf "$pg_dir"
        mkdir -p "$pg_dir"
        [ "$(id -u)" != 0 ] || chown postgres: "$pg_dir"
        as_server "$pg_bin/initdb" -D "$pg_dir/data" -U "$pg_user" -A trust -E UTF8 --locale=C.UTF-8 \
            >"$work/initdb.log" 2>&1 || { cat "$work/initdb.log"; exit 1; }
    fi
    # A server left running by a run that was killed is this folder's own.
    if as_server "$pg_bin/pg_ctl" -D "$pg_dir/data" status >/dev/null 2>&1; then
        as_server "$pg_bin/pg_ctl" -D "$pg_dir/data" -m fast -w stop >/dev/null
    fi
    # The server's own settings otherwise: a commit waits for the disk, as
    # on a firm's server.
    as_server "$pg_bin/pg_ctl" -D "$pg_dir/data" -l "$pg_dir/log" -w \
        -o "-p $pg_port -k $pg_dir -c listen_addresses=''" start >/dev/null
    pg_running=1
    server="host=$pg_dir port=$pg_port user=$pg_user"
    psql() { PGOPTIONS="-c client_min_messages=warning" "$pg_bin/psql" -h "$pg_dir" -p "$pg_port" -U "$pg_user" -X -q -v ON_ERROR_STOP=1 "$@"; }
    database=Bench_$ROWS
    if [ "$(psql -d postgres -Atc "SELECT 1 FROM pg_database WHERE datname = '$database'")" != 1 ]; then
        # Copied under another name and renamed when whole, as the file is
        # made: a stopped copy never passes for the company.
        echo "Örnek firma sunucuya aktarılıyor (bir kez): $database"
        psql -d postgres -c "DROP DATABASE IF EXISTS \"${database}_yarim\""
        "$BUILD/savu-cli" copy --from "$COMPANY" --to-pg "$server dbname=${database}_yarim"
        # Fresh statistics and visibility map, as a server that has run for
        # a while has them.
        psql -d "${database}_yarim" -c "VACUUM ANALYZE"
        psql -d postgres -c "ALTER DATABASE \"${database}_yarim\" RENAME TO \"$database\""
        # The copy's writes on the disk now, not during the figures.
        psql -d postgres -c "CHECKPOINT"
    fi
    pg_log=$work/postgresql.log
    run postgresql "$pg_log"
    as_server "$pg_bin/pg_ctl" -D "$pg_dir/data" -m fast -w stop >/dev/null
    pg_running=
fi

# Start to the login window: the real program under a private X server, the
# clock stopped when a window titled "Giriş" is there (xdotool asks every
# few milliseconds, which the figure includes). Its floor, measured the same
# way: a bare Qt dialog of that title (bench/floor_dialog.cpp).
start_to_window() {
    local key=$1 what=$2 program=$3 i start end pid
    local times=()
    for i in 0 1 2 3 4 5; do
        start=$(date +%s%N)
        DISPLAY=$display HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
            XDG_CACHE_HOME=$home/.cache XDG_RUNTIME_DIR=$home "$program" >/dev/null 2>&1 &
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
    local sorted
    sorted=$(printf '%s\n' "${times[@]}" | sort -n)
    printf 'RESULT\t%s\t%s\t%s\t%s\t%s\tms\n' "$key" "$what" \
        "$(echo "$sorted" | sed -n 3p)" "$(echo "$sorted" | head -1)" "$(echo "$sorted" | tail -1)" | tee -a "$log"
}
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
    display=:$((90 + RANDOM % 100))
    Xvfb "$display" -screen 0 1600x1000x24 >/dev/null 2>&1 &
    xvfb=$!
    sleep 1
    # One home for every start, the first start untimed: fontconfig's cache
    # and the program's settings are there as on a user's machine.
    home=$work/home
    mkdir -p "$home"
    start_to_window start "Programın başlatılmasından giriş penceresine" "$BUILD/savu"
    start_to_window start-floor "Taban: yalın bir Qt penceresinin (\"Giriş\") açılması" "$BUILD/bench/floor_dialog"
    kill $xvfb 2>/dev/null || true
    wait $xvfb 2>/dev/null || true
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
    grep -hP '^INFO\t' "$log" ${pg_log:+"$pg_log"} \
        | awk -F'\t' '!seen[$2]++ { printf "%s%s %s", (n++ ? ", " : ""), $2, $3 } END { print "." }'
    echo
    echo "Load average (1, 5, 15 min) before the run: $load_before; after: $(cut -d' ' -f1-3 /proc/loadavg)."
    echo "Company: \`savu-cli demo\` with $ROWS ledger rows, 5,000 customers, 200 vehicles ($(du -m "$COMPANY" | cut -f1) MB)."
    echo "Each figure is the median of 5 runs, with the least and the most; the ratio is to the floor, a plain"
    echo "\`SELECT SUM(Borc) FROM TBLHesap\` on the same company and engine: the least any whole-ledger figure can cost."
    echo
    awk -F'\t' -v both="${pg_log:+1}" '
        BEGIN {
            goal["save"] = "≤ 5 ms"
            goal["statement-window"] = "≤ 20 ms"
            goal["hesaprap-first"] = "≤ 50 ms"
            goal["hesaprap-last"] = "≤ 1 s"
            goal["pdf-10000"] = "≤ 1.5 s"
            goal["preview-first-page"] = "≤ 0.5 s"
            goal["customers"] = "≤ 150 ms"
            goal["start"] = "≤ 0.25 s"
            goal["csv-whole"] = "≤ 1.5 × taban"
            goal["xlsx-whole"] = "≤ 1.2 × taban"
            goal["csv-whole-mem"] = "≤ 200 MB"
            goal["xlsx-whole-mem"] = "≤ 200 MB"
            goal["preview-whole-first-page"] = "≤ 0.5 s"
            goal["preview-whole-memory"] = "≤ 200 MB"
            goal["preview-first-page-once"] = "≤ 0.5 s"
            # Figures measured beside a floor of their own: the ratio is to that.
            own["csv-whole"] = "csv-floor"; own["csv-whole-mem"] = "csv-floor-mem"
            own["xlsx-whole"] = "xlsx-floor"; own["xlsx-whole-mem"] = "xlsx-floor-mem"
            own["start"] = "start-floor"
            own["save"] = "save-floor"
        }
        FNR == 1 { e++ }
        $1 != "RESULT" { next }
        {
            k = $2
            if (!(k in known)) { known[k] = 1; keys[++n] = k; what[k] = $3 }
            else if (what[k] != $3) what[k] = what[k] " — PostgreSQL: " $3
            med[e, k] = $4; lo[e, k] = $5; hi[e, k] = $6; unit[k] = $7; has[e, k] = 1
            if (k == "floor") floor[e] = $4
        }
        END {
            if (both) {
                print "| Work | SQLite median (min–max) | × floor | PostgreSQL median (min–max) | × floor | Goal |"
                print "|---|---:|---:|---:|---:|---|"
            } else {
                print "| Work | SQLite median (min–max) | × floor | Goal |"
                print "|---|---:|---:|---|"
            }
            for (i = 1; i <= n; i++) if (keys[i] == "floor") line(keys[i])
            for (i = 1; i <= n; i++) if (keys[i] != "floor") line(keys[i])
        }
        function line(k) {
            printf "| %s | %s | %s |", what[k], cell(1, k), ratio(1, k)
            if (both) printf " %s | %s |", cell(2, k), ratio(2, k)
            printf " %s |\n", goal[k]
        }
        function cell(e, k,   d, u) {
            if (!has[e, k]) return ""
            d = 1; u = unit[k]
            if (u == "ms" && med[e, k] >= 1000) { d = 1000; u = "s" }
            if (lo[e, k] == hi[e, k]) return num(med[e, k] / d, d) " " u
            return num(med[e, k] / d, d) " " u " (" num(lo[e, k] / d, d) "–" num(hi[e, k] / d, d) ")"
        }
        function num(v, d) { return sprintf(d > 1 ? "%.2f" : "%.1f", v) }
        function ratio(e, k) {
            if ((k in own) && has[e, own[k]] && med[e, own[k]] > 0)
                return sprintf("%.2f × kendi tabanı", med[e, k] / med[e, own[k]])
            return (has[e, k] && unit[k] == "ms" && floor[e] > 0) ? sprintf("%.2f", med[e, k] / floor[e]) : ""
        }' "$log" ${pg_log:+"$pg_log"}
    echo
    if [ -n "$pg_log" ]; then
        echo "PostgreSQL: a private server with its own default settings (a commit waits for the disk), started"
        echo "by the script on this machine and reached through a local Unix socket; the company was copied"
        echo "there from the same file with \`savu-cli copy\`. Each figure therefore includes the client library"
        echo "and the socket but almost no travel: on a real office network every trip to the server and back"
        echo "also pays the network's round trip (a list once per batch of rows fetched; a save once per statement"
        echo "that must be answered, its row changes and its COMMIT travelling together: the save's label gives its"
        echo "trips), so a figure grows by its trips times that round trip."
    else
        echo "$pg_note"
    fi
    if [ ${#failed[@]} -gt 0 ]; then
        echo
        echo "These runs failed, and their figures are missing: ${failed[*]}."
    fi
} >"$OUT"
echo
cat "$OUT"
