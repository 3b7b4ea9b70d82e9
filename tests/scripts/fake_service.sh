#!/bin/sh
# A stand-in for the DNS service in tests: fake_service.sh DIR OPERATION [LEVEL]
#
# DIR keeps its state ("state": stopped, starting, running or stopping) and the
# list of calls it received ("calls", one line each with its word count).
# Switches the test sets in DIR:
#   refuse-start, refuse-stop  that operation fails
#   delay                      how many "status" calls a start or stop takes
#   stay-pending               a start or stop never completes
# Its messages go to the default event log of the machine root.
dir=$1
operation=$2
echo "$operation${3:+ $3} ($# words)" >>"$dir/calls"
log="$SystemRoot/system32/config/Corvane.log"
state=$(cat "$dir/state" 2>/dev/null || echo stopped)

message() { echo "$*" >>"$log"; }
set_state() { echo "$1" >"$dir/state"; }

# Enters the pending state $1, or at once the final state $2 without a delay.
begin() {
    delay=$(cat "$dir/delay" 2>/dev/null || echo 0)
    if [ "$delay" -gt 0 ]; then
        set_state "$1"
        echo "$delay" >"$dir/countdown"
    else
        set_state "$2"
    fi
}

# Moves a pending start or stop on by one status call.
settle() {
    case $state in starting | stopping) ;; *) return ;; esac
    [ -e "$dir/stay-pending" ] && return
    left=$(($(cat "$dir/countdown") - 1))
    echo "$left" >"$dir/countdown"
    [ "$left" -gt 0 ] && return
    case $state in starting) state=running ;; stopping) state=stopped ;; esac
    set_state "$state"
}

case $operation in
start)
    [ -e "$dir/refuse-start" ] && exit 1
    message "starting Corvane"
    begin starting running
    ;;
stop)
    [ -e "$dir/refuse-stop" ] && exit 1
    message "Corvane stopping"
    begin stopping stopped
    ;;
status)
    settle
    [ "$state" = running ] || [ "$state" = stopping ]
    ;;
control) message "control $3" ;;
debug) message "debug level set to $3" ;;
hang)
    sleep 30 &
    echo $! >"$dir/hang.pid"
    wait
    ;;
*) exit 2 ;;
esac
