#!/bin/sh
# A bounded fuzz run: smoke.sh BINARY SEEDS FOUND SECONDS. Starts from the committed seeds; inputs that reach
# new code go to FOUND (emptied first), never into the repository. Fails on the first crash, leak or timeout.
set -e
bin=$1 seeds=$2 found=$3 seconds=$4
rm -rf "$found"
mkdir -p "$found"
exec "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$found/" "$found" "$seeds"
