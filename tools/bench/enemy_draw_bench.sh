#!/bin/sh
# What drawing 200 enemies costs per frame, in a window under Xvfb with
# Mesa's software renderer. The boss arena is played for TICKS ticks four
# times: headless and in a window, with no enemies and with 200 walkers
# (the demo's own, with their frames and patrols). A window runs at 60 ticks
# a second whatever it costs, so the figure is CPU time (user + system, all
# of the renderer's threads included), not wall time:
#   draw per frame = (window 200 - window 0) - (headless 200 - headless 0),
# divided by the ticks. Each run is the best of three.
# Usage: tools/bench/enemy_draw_bench.sh [game dir] [ticks]
#   (default build/game, 600); needs Xvfb and a built game tree.
set -eu
GAME=$(realpath "${1:-build/game}")
TICKS=${2:-600}
TREE=$(mktemp -d /tmp/enemy_draw_XXXXXX)
trap 'rm -rf "$TREE"; [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true' EXIT

# The game tree, linked, with the arena's level script replaced.
link_all() { for f in "$1"/*; do ln -s "$f" "$2/"; done; }
link_all "$GAME" "$TREE"
rm "$TREE/Data" && mkdir "$TREE/Data" && link_all "$GAME/Data" "$TREE/Data"
rm "$TREE/Data/Scripts" && mkdir "$TREE/Data/Scripts" && link_all "$GAME/Data/Scripts" "$TREE/Data/Scripts"
rm "$TREE/Data/Scripts/Maps" && mkdir "$TREE/Data/Scripts/Maps" && link_all "$GAME/Data/Scripts/Maps" "$TREE/Data/Scripts/Maps"
rm -f "$TREE/Data/Scripts/Maps/BossArena.lua" "$TREE/Data/Scripts/Maps/BossArena"
mkdir -p "$TREE/Data/Scripts/Bench"
cat > "$TREE/Data/Scripts/Bench/Walker.lua" <<'EOF'
-- A walker at the point given (its feet), as a spawn point would make it.
Enemy_SetProperty("Position", tonumber(LM_GetScriptArgument(0)), tonumber(LM_GetScriptArgument(1)))
LM_ExecuteScript("Data/Scripts/Enemies/Walker/CConstructor.lua")
Enemy_SetProperty("DoNotDespawnOffScreen")
EOF
cat > "$TREE/Data/Scripts/Maps/BossArena.lua" <<'EOF'
-- The arena's room (x 336 to 816, its floor at y 288) in view, the player
-- in it and BENCH_ENEMIES walkers on its floor.
Camera_SetProperty("Boundaries", 336, 0, 816, 360)
MapM_SetPlayerStart(560, 236, 0)
local n = tonumber(os.getenv("BENCH_ENEMIES") or "0")
if n > 0 then LM_ExecuteScript("Data/Scripts/Enemies/Walker/ALoading.lua") end
for i = 0, n - 1 do
    Enemy_Create("Bench Walker", "Data/Scripts/Bench/Walker.lua", 372 + (i % 40) * 11, 288)
    DL_PopActiveEntity()
end
EOF

DISPLAY_NUMBER=:93
Xvfb $DISPLAY_NUMBER -screen 0 1280x800x24 >/dev/null 2>&1 &
XVFB_PID=$!
sleep 2

# CPU seconds of one run: mode (headless or window), enemies.
run() {
    best=""
    for _ in 1 2 3; do
        if [ "$1" = headless ]; then flag=-headless; else flag=; fi
        t=$(cd "$TREE" && BENCH_ENEMIES=$2 DISPLAY=$DISPLAY_NUMBER /usr/bin/time -f "%U %S" \
              ./ironvale $flag -skipto BossArena -ticks "$TICKS" 2>&1 >/dev/null | tail -1 | awk '{print $1 + $2}')
        if [ -z "$best" ] || awk "BEGIN{exit !($t < $best)}"; then best=$t; fi
    done
    echo "$best"
}

h0=$(run headless 0); h200=$(run headless 200); w0=$(run window 0); w200=$(run window 200)
printf "%-10s %10s %12s\n" mode enemies "cpu s"
printf "%-10s %10d %12.2f\n" headless 0 "$h0" headless 200 "$h200" window 0 "$w0" window 200 "$w200"
awk -v h0="$h0" -v h200="$h200" -v w0="$w0" -v w200="$w200" -v t="$TICKS" 'BEGIN {
    printf "update of 200 enemies: %.1f us per tick\n", (h200 - h0) / t * 1e6;
    printf "drawing 200 enemies: %.1f us per frame (CPU)\n", ((w200 - w0) - (h200 - h0)) / t * 1e6 }'
