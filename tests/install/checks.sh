# Sourced by the install tests: counts the checks, names the ones that fail, and ends
# with the count.
failures=0
passes=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { passes=$((passes + 1)); }
check() { # check DESCRIPTION COMMAND...
    local what=$1; shift
    if "$@"; then pass; else fail "$what"; fi
}
summary() { echo "$passes passed, $failures failed"; }
# The tools a test cannot do without: a missing one fails it at once.
need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
    done
}
