# Shared by the scripts that drive the real program under Xvfb (sourced, not run). They find its
# controls as a screen reader does: over the accessibility bus (AT-SPI, scripts/a11y.py), by role
# and accessible name in the window of a title, and press them with real input (xdotool) where
# they show. They wait for what a step brings (a window, a control, a file) instead of for a time.
# By default there is no window manager: a window is given the keyboard focus (and the pointer)
# before its keys. With xd_wm=openbox (PELMORA_WM=openbox; set before xd_start_x) the screen has
# one, as a user's has: windows get frames and their own places, and keys go to the active window,
# so a window is activated before its keys.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${PELMORA_BUILD_DIR:-$root/build}
program=$build/bin/Pelmora
xd_wm=${PELMORA_WM:-}
xd_main='^Pelmora'

xd_need() {
    for tool in Xvfb xdotool xwininfo import djpeg convert dbus-daemon ${xd_wm:+$xd_wm}; do
        command -v "$tool" >/dev/null || { echo "$0: '$tool' is missing (bash scripts/setup.sh)" >&2; exit 1; }
    done
    /usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null &&
        [ -x /usr/libexec/at-spi-bus-launcher ] ||
        { echo "$0: the accessibility bus (at-spi2-core, gir1.2-atspi-2.0, python3-gi) is missing (bash scripts/setup.sh)" >&2; exit 1; }
    [ -x "$program" ] || { echo "$0: $program is not built (bash scripts/build.sh)" >&2; exit 1; }
}

# The user the program runs as (xd_user, when the script runs as root) runs its buses and the
# lookups too: a session bus takes its own user only. xd_as_user sets the command's prefix.
xd_as_user() {
    xd_as_args=()
    if [ -n "${xd_user:-}" ] && [ "$(id -u)" = 0 ]; then
        xd_as_args=(setpriv --reuid="$xd_user" --regid="$xd_user" --clear-groups --)
    fi
}
xd_as() { local xd_as_args; xd_as_user; "${xd_as_args[@]}" "$@"; }

# Starts a private X server (sets DISPLAY), the window manager asked for and a session bus (sets
# DBUS_SESSION_BUS_ADDRESS); the bus starts the accessibility bus and its registry when the
# program asks for them.
xd_start_x() {
    local n
    for n in $(seq 90 130); do
        [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] && continue
        Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
        xd_xpid=$!
        export DISPLAY=:$n
        for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
        xdotool getmouselocation >/dev/null 2>&1 || continue
        xd_start_bus
        [ -n "$xd_wm" ] || return 0
        "$xd_wm" --sm-disable >/dev/null 2>&1 &
        xd_wmpid=$!
        # It manages the screen once it has put up its check window.
        for _ in $(seq 300); do
            xwininfo -root -children 2>/dev/null | grep -q '"Openbox"' && return 0
            sleep 0.1
        done
        echo "$0: the window manager $xd_wm did not start" >&2
        exit 1
    done
    echo "$0: no X server could be started" >&2
    exit 1
}

xd_start_bus() {
    local out
    xd_busdir=$(mktemp -d)
    [ -z "${xd_user:-}" ] || [ "$(id -u)" != 0 ] || chown "$xd_user:$xd_user" "$xd_busdir"
    chmod 700 "$xd_busdir"
    # The accessibility bus puts its socket in the run-time folder of the bus's environment.
    out=$(xd_as env HOME="$xd_busdir" XDG_RUNTIME_DIR="$xd_busdir" \
        dbus-daemon --session --fork --address="unix:dir=$xd_busdir" --print-address=1 --print-pid=1) ||
        { echo "$0: no session bus could be started" >&2; exit 1; }
    export DBUS_SESSION_BUS_ADDRESS=${out%%$'\n'*}
    xd_buspid=${out##*$'\n'}
}

xd_stop_x() {
    [ -n "${xd_wmpid:-}" ] && kill "$xd_wmpid" 2>/dev/null; wait "${xd_wmpid:-}" 2>/dev/null || true
    # The accessibility bus and its registry end with the session bus.
    [ -n "${xd_buspid:-}" ] && kill "$xd_buspid" 2>/dev/null
    [ -n "${xd_xpid:-}" ] && kill "$xd_xpid" 2>/dev/null; wait "$xd_xpid" 2>/dev/null || true
    [ -z "${xd_busdir:-}" ] || rm -rf "$xd_busdir"
}

# Starts the program in the folder $1 with the sandboxed home $2; sets xd_pid; returns once its
# main window takes commands. With xd_user set (a uid) and the script running as root, the program
# runs as that user, so that a folder the user may not write is really refused (root ignores
# permissions); the caller hands the user its files.
xd_start_program() {
    local dir=$1 home=$2 xd_as_args
    xd_as_user
    mkdir -p "$home"
    [ -z "${xd_user:-}" ] || [ "$(id -u)" != 0 ] || chown "$xd_user:$xd_user" "$home"
    (cd "$dir" && exec "${xd_as_args[@]}" env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/run" TMPDIR="$home" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
        "$program" >>"$home/program.log" 2>&1) &
    xd_pid=$!
    xd_wait_title "$xd_main" 30 >/dev/null
    # It takes commands once its toolbar does, or asks something first.
    xd_wait_for 30 xd_started || echo "$0: the program did not come up" >&2
}
xd_started() { xd_a11y find -t 0 -w "$xd_main" 'push button' 'Open Batch' --enabled >/dev/null 2>&1 || xd_box 0 >/dev/null; }

# Runs the lookup helper as the program's user.
xd_a11y() { xd_as /usr/bin/python3 "$root/scripts/a11y.py" "$@"; }

# The centre of a showing control on the screen, as "X Y": xd_find title role name [--enabled]
# [-t seconds]. The title is a pattern of the window's; the name "Group > Name" is one inside a group.
xd_find() { local title=$1 role=$2 name=$3; shift 3; xd_a11y find ${title:+-w "$title"} "$@" "$role" "$name"; }

# Clicks a control once it shows and is enabled: xd_press title role name [button]. When it does not
# come, the screen and what the window shows are kept as missing-<name>.png and .txt.
xd_press() {
    local at
    if ! at=($(xd_find "$1" "$2" "$3" --enabled)); then
        local shot; shot=missing-$(tr -c 'a-zA-Z0-9\n' - <<<"$3")
        xd_shot "$shot" >/dev/null; xd_a11y dump -w "$1" >"$xd_shots/$shot.txt" 2>&1
        return 1
    fi
    xdotool mousemove "${at[0]}" "${at[1]}" click "${4:-1}"
}
# Waits until the control has the state (checked, focused, enabled, ...), or with --not lacks it:
# xd_wait_state title role name [--not] state
xd_wait_state() { local title=$1 role=$2 name=$3; shift 3; xd_a11y wait-state -w "$title" "$role" "$name" "$@"; }
# Waits until no such control shows: xd_gone title role name (a title of "" for any window).
xd_gone() { xd_a11y gone ${1:+-w "$1"} "$2" "$3"; }
# Waits until the window shows its controls (it has been laid out and painted).
xd_ready() { xd_a11y ready -w "$1" -t "${2:-20}"; }
# Replaces the text of a field: xd_type_into title name text (the field is a "text" control).
xd_type_into() {
    xd_press "$1" text "$2" || return 1
    xd_wait_state "$1" text "$2" focused
    xdotool key ctrl+a
    xdotool type --delay 20 "$3"
}

# Waits until a window whose title matches the pattern shows; prints its id.
xd_wait_title() {
    local pattern=$1 seconds=${2:-20} w
    for _ in $(seq $((seconds * 10))); do
        for w in $(xdotool search --onlyvisible --name "$pattern" 2>/dev/null); do
            [ "$(xdotool getwindowname "$w")" = "Qt Selection Owner for Pelmora" ] && continue
            echo "$w"
            return 0
        done
        sleep 0.1
    done
    echo "$0: no window '$pattern' after $seconds s" >&2
    return 1
}

xd_gone_title() {
    local pattern=$1 seconds=${2:-20}
    for _ in $(seq $((seconds * 10))); do
        xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

# Waits until the command succeeds: xd_wait_for seconds command...
xd_wait_for() {
    local seconds=$1; shift
    for _ in $(seq $((seconds * 20))); do
        "$@" && return 0
        sleep 0.05
    done
    return 1
}

# A window's inside on the screen, as "X Y W H". (xdotool's own position counts a window manager's
# frame twice.)
xd_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
        /^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print x, y, w, h }'
}
# The same with the window manager's frame, where there is one.
xd_frame_geometry() {
    local w=$1 parent
    parent=$(xwininfo -tree -id "$w" | awk '/Parent window id/ { print $4 }')
    [ "$parent" = "$(xwininfo -root | awk '/Window id/ { print $4 }')" ] || w=$parent
    xd_geometry "$w"
}
# Makes the window the active one: through the window manager where there is one, else by giving
# it the keyboard focus (as a click into it would).
xd_activate() {
    if [ -n "$xd_wm" ]; then xdotool windowactivate --sync "$1" 2>/dev/null || true
    else xdotool windowfocus --sync "$1" 2>/dev/null || true; fi
}

# Pointer to the middle of the named window, which made the active one.
xd_over() {
    local w g
    w=$(xd_wait_title "$1" 20) || return 1
    g=($(xd_geometry "$w"))
    xd_activate "$w"
    xdotool mousemove $((g[0] + g[2] / 2)) $((g[1] + g[3] / 2))
}
# Keys to the main window. A menu bar left holding the keys (a menu closed with Escape leaves it
# so) lets them go first, as a click into the window would.
xd_keys() {
    xd_over "$xd_main" || return 1
    if xd_a11y wait-state -t 0 -w "$xd_main" 'menu bar' '' focused >/dev/null 2>&1; then
        xdotool key Escape
        xd_a11y wait-state -t 5 -w "$xd_main" 'menu bar' '' --not focused >/dev/null 2>&1 || true
    fi
    xdotool key --delay 80 "$@"
}
# Keys to a dialog.
xd_keys_to() { local title=$1; shift; xd_over "$title" && xdotool key --delay 80 "$@"; }
# The message box that shows (an alert to the accessibility bus): prints its window's id once it
# shows, waiting up to $1 seconds (10; 0 looks once).
xd_box() {
    local size w g
    size=$(xd_a11y box -t "${1:-10}" 2>/dev/null) || return 1
    # Its window is the one of its size (its title may be the main window's).
    for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        g=($(xd_geometry "$w"))
        [ "${g[2]} ${g[3]}" = "$size" ] && { echo "$w"; return 0; }
    done
    return 1
}
# Answers the message box with a key, Return by default, and waits for it to go.
xd_answer() {
    local w g
    w=$(xd_box 10) || { echo "$0: no message box to answer" >&2; return 1; }
    xd_activate "$w"
    g=($(xd_geometry "$w"))
    xdotool mousemove $((g[0] + g[2] / 2)) $((g[1] + g[3] / 2)) key --delay 80 "${@:-Return}"
    xd_wait_for 10 xd_window_gone "$w"
}
xd_window_gone() { ! xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'; }
# The main window's part of the screen (with its frame and whatever lies over it, as a menu).
xd_shot_window() {
    local w g
    w=$(xd_wait_title "$xd_main" 10) || return 1
    g=($(xd_frame_geometry "$w"))
    import -window root -crop "${g[2]}x${g[3]}+${g[0]}+${g[1]}" +repage "$xd_shots/$1.png"
    echo "  screenshot $1.png"
}
xd_shot() { import -window root "$xd_shots/$1.png"; echo "  screenshot $1.png"; }
# Whether the main window's title matches the pattern.
xd_title_has() { local w; w=$(xd_wait_title "$xd_main" 5) && xdotool getwindowname "$w" | grep -q -E -- "$1"; }
# The pop-up menu that shows, if one does (a menu of a button or a tool button, which the
# accessibility bus does not list as a window of its own): prints its window's id. It is the
# window that lies over the others on its own (override-redirect) and is not a tool tip.
xd_popup() {
    local w
    for w in $(xwininfo -root -children 2>/dev/null | awk '$1 ~ /^0x/ && $0 !~ / [1-9]x[1-9]\+/ { print $1 }'); do
        xwininfo -id "$w" -all 2>/dev/null | grep -q 'Map State: IsViewable' || continue
        xwininfo -id "$w" -all 2>/dev/null | grep -q 'Override Redirect State: yes' || continue
        xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q TOOLTIP && continue
        echo "$w"; return 0
    done
    return 1
}
xd_no_popup() { ! xd_popup >/dev/null; }
