#!/bin/sh
# A shell script as a test would be one; configured, never run.
exit 0
