#!/bin/sh
# The strip of a Debian package (as dh_strip does): symbols, and the
# compilers' notes and comments, which nothing reads at run time.
exec strip --remove-section=.comment --remove-section=.note --strip-unneeded "$@"
