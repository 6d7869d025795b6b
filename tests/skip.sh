#!/usr/bin/env bash
# A test that cannot run on this machine: says why, and is skipped (a failure where CI is set).
# Usage: skip.sh REASON
set -u
source "$(dirname "$0")/lib.sh"
skip "$1"
