#!/bin/sh
# Starts the window (filled in by the window's own work).
exec "$1/leafwright"
