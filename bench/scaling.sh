#!/usr/bin/env bash
# The scaling table: bench_olcek on demo companies of several sizes
# (SCALING_ROWS="100000 1000000" by default; each made once with
# `savu-cli demo`, 5,000 customers and 200 vehicles, and kept in the build
# folder as Bench-<rows>.sqlite, the file `make bench` uses), then, when
# the PostgreSQL server programs are installed, the same on a private server
# holding copies of them (as bench/run.sh keeps it, in $BUILD/bench/pg).
# What must be flat is shown beside its ratio between the largest and the
# smallest company; what is linear by nature with its slope per 100,000 rows.
# The table replaces the "Scaling" section of bench/RESULTS.md (OUT=file
# writes it elsewhere).
#
# COPY_1000000=/path/Bench-1000000.sqlite takes a company made elsewhere
# (copied, never written into) instead of making one. LOGS=folder writes the
# table from the output of earlier runs kept there as sqlite-<rows>.log and
# postgresql-<rows>.log, running nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
SCALING_ROWS=${SCALING_ROWS:-"100000 1000000"}
OUT=${OUT:-bench/RESULTS.md}

work=$(mktemp -d)
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
if [ -n "${LOGS:-}" ]; then
    trap 'rm -rf "$work"' EXIT
    cp "$LOGS"/*.log "$work"/
else
cmake --build "$BUILD" --target savu-cli bench_olcek
mkdir -p "$BUILD/bench"
pg_running=
pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -rV | head -1 || true)
pg_dir=$(cd "$BUILD" && pwd)/bench/pg
pg_port=55433
pg_user=${USER:-$(id -un)}
as_server() { if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
cleanup() {
    [ -z "$pg_running" ] || as_server "$pg_bin/pg_ctl" -D "$pg_dir/data" -m fast -w stop >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

company() {
    local rows=$1 file=$BUILD/bench/Bench-$1.sqlite copy
    if [ ! -f "$file" ]; then
        copy=COPY_$rows
        if [ -n "${!copy:-}" ]; then
            cp "${!copy}" "$file.part"
        else
            "$BUILD/savu-cli" demo --db "$file.part" --ledger-rows "$rows" --customers 5000 --vehicles 200 >&2
        fi
        mv "$file.part" "$file"
    fi
    echo "$file"
}

for rows in $SCALING_ROWS; do
    file=$(company "$rows")
    echo "== bench_olcek $rows (sqlite)"
    "$BUILD/bench/bench_olcek" "$rows" "$file" 2>&1 | tee "$work/sqlite-$rows.log"
done

server=
if [ -n "$pg_bin" ] && [ -x "$pg_bin/initdb" ] && { [ "$(id -u)" != 0 ] || id postgres >/dev/null 2>&1; }; then
    if [ ! -f "$pg_dir/data/PG_VERSION" ]; then
        rm -rf "$pg_dir"
        mkdir -p "$pg_dir"
        [ "$(id -u)" != 0 ] || chown postgres: "$pg_dir"
        as_server "$pg_bin/initdb" -D "$pg_dir/data" -U "$pg_user" -A trust -E UTF8 --locale=C.UTF-8 >"$work/initdb.log"
    fi
    if as_server "$pg_bin/pg_ctl" -D "$pg_dir/data" status >/dev/null 2>&1; then
        as_server "$pg_bin/pg_ctl" -D "$pg_dir/data" -m fast -w stop >/dev/null
    fi
    as_server "$pg_bin/pg_ctl" -D "$pg_dir/data" -l "$pg_dir/log" -w \
        -o "-p $pg_port -k $pg_dir -c listen_addresses=''" start >/dev/null
    pg_running=1
    server="host=$pg_dir port=$pg_port user=$pg_user"
    psql() { PGOPTIONS="-c client_min_messages=warning" "$pg_bin/psql" -h "$pg_dir" -p "$pg_port" -U "$pg_user" -X -q -v ON_ERROR_STOP=1 "$@"; }
    for rows in $SCALING_ROWS; do
        database=Bench_$rows
        smallest=Bench_${SCALING_ROWS%% *}
        if [ "$(psql -d postgres -Atc "SELECT 1 FROM pg_database WHERE datname = '$database'")" != 1 ] \
            && [ "$(psql -d postgres -Atc "SELECT 1 FROM pg_database WHERE datname = '$smallest'")" = 1 ]; then
            # A larger company from the smallest one's rows (bench_olcek
            # grows it): copying a million rows from the file takes long.
            psql -d postgres -c "CREATE DATABASE \"$database\" TEMPLATE \"$smallest\""
        fi
        if [ "$(psql -d postgres -Atc "SELECT 1 FROM pg_database WHERE datname = '$database'")" != 1 ]; then
            psql -d postgres -c "DROP DATABASE IF EXISTS \"${database}_yarim\""
            "$BUILD/savu-cli" copy --from "$(company "$rows")" --to-pg "$server dbname=${database}_yarim"
            psql -d "${database}_yarim" -c "VACUUM ANALYZE"
            psql -d postgres -c "ALTER DATABASE \"${database}_yarim\" RENAME TO \"$database\""
            psql -d postgres -c "CHECKPOINT"
        fi
        echo "== bench_olcek $rows (postgresql)"
        "$BUILD/bench/bench_olcek" "$rows" "$server dbname=$database" 2>&1 | tee "$work/postgresql-$rows.log"
    done
fi

fi

# The table: one column per engine and size, then the ratio (flat) or the
# slope (linear) between the smallest and the largest size.
table=$work/table.md
{
    echo "<!-- scaling:begin -->"
    echo "## Scaling: the same work on companies of $(echo "$SCALING_ROWS" | sed 's/ /, /g') ledger rows"
    echo
    echo "Written by \`bench/scaling.sh\` on $(date '+%Y-%m-%d %H:%M'); load average before: $load_before, after: $(cut -d' ' -f1-3 /proc/loadavg)."
    echo "Medians of 5. \"Flat\" rows must not grow with the ledger: their ratio is the largest company's figure"
    echo "over the smallest's (goal ≤ 1.2). \"Linear\" rows read every row by nature: their slope is per 100,000 rows."
    echo
    awk -F'\t' -v sizes="$SCALING_ROWS" '
        BEGIN {
            ns = split(sizes, size, " ")
            kind["save-voucher"] = "flat"; kind["save-entry"] = "flat"; kind["save-expense"] = "flat"
            kind["list-first"] = "flat"; kind["list-scroll"] = "flat"; kind["statement-first"] = "flat"
            kind["list-count"] = "linear"; kind["scan"] = "linear"
            kind["statement-all"] = "customer"
            kind["client-memory"] = "memory"; kind["server-memory"] = "memory"
        }
        FNR == 1 {
            f = FILENAME; sub(/.*\//, "", f); sub(/\.log$/, "", f)
            split(f, part, "-"); engine = part[1]; rows = part[2]
            if (!(engine in seenEngine)) { seenEngine[engine] = 1; engines[++ne] = engine }
        }
        $1 != "RESULT" { next }
        {
            k = $2
            if (!(k in known)) { known[k] = 1; keys[++nk] = k; what[k] = $3 }
            val[engine, rows, k] = $4; unit[k] = $7
        }
        END {
            printf "| Work |"
            for (e = 1; e <= ne; e++) for (s = 1; s <= ns; s++) printf " %s %s |", engines[e] == "sqlite" ? "SQLite" : "PostgreSQL", size[s]
            for (e = 1; e <= ne; e++) printf " %s: ratio or slope |", engines[e] == "sqlite" ? "SQLite" : "PostgreSQL"
            print ""
            printf "|---|"
            for (e = 1; e <= ne * (ns + 1); e++) printf "---:|"
            print ""
            for (i = 1; i <= nk; i++) {
                k = keys[i]
                w = what[k]; gsub(/ \([0-9]+ (komut|satır)\)/, "", w)
                printf "| %s (%s) |", w, kind[k] == "customer" ? "grows with the customer" : kind[k]
                for (e = 1; e <= ne; e++) for (s = 1; s <= ns; s++) {
                    v = val[engines[e], size[s], k]
                    printf " %s |", v == "" ? "" : sprintf(v >= 1000 && unit[k] == "ms" ? "%.2f s" : "%.1f %s", v >= 1000 && unit[k] == "ms" ? v / 1000 : v, unit[k])
                }
                for (e = 1; e <= ne; e++) {
                    a = val[engines[e], size[1], k]; b = val[engines[e], size[ns], k]
                    if (a == "" || b == "" || ns < 2) { printf " |"; continue }
                    if (kind[k] == "linear")
                        printf " %.2f ms per 100k rows |", (b - a) / ((size[ns] - size[1]) / 100000)
                    else
                        printf " × %.2f |", (a > 0 ? b / a : 0)
                }
                print ""
            }
        }' $(ls "$work"/sqlite-*.log "$work"/postgresql-*.log 2>/dev/null | sort -t- -k2 -n)
    echo
    echo "The saves, the list's first screen and a scroll step read only the rows they touch, so they stay flat."
    echo "The list's count and footer totals, which read every row, come after the first screen is shown."
    echo "<!-- scaling:end -->"
} >"$table"

# The section replaces its earlier version; the rest of the file stays.
if [ -f "$OUT" ] && grep -q '<!-- scaling:begin -->' "$OUT"; then
    awk -v t="$table" '
        /<!-- scaling:begin -->/ { while ((getline line < t) > 0) print line; skip = 1; next }
        /<!-- scaling:end -->/ { skip = 0; next }
        !skip' "$OUT" >"$work/out" && cp "$work/out" "$OUT"
else
    { [ -f "$OUT" ] && cat "$OUT" && echo; cat "$table"; } >"$work/out" && cp "$work/out" "$OUT"
fi
cat "$table"
