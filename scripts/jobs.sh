# Sourced by every script that builds or runs tests: $jobs is how many compile jobs and
# tests run at a time, JOBS from the environment or else one per core.
jobs=${JOBS:-$(nproc)}
if [[ ! $jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "JOBS must be a whole number of 1 or more, not '$jobs'" >&2
  exit 2
fi
