# Starting and stopping gemwick-devserver for one game session; sourced by scripts/play and the
# dashboard test.
#
#   start_local_services SERVER [SERVER ARGS...]
#       starts the server in the background on a free port of 127.0.0.1 and exports the game's
#       settings that point at it: GEMWICK_PROXY_URL, GEMWICK_BI_URL, GEMWICK_MESSAGES_URL,
#       GEMWICK_OPENRTB_URL and GEMWICK_MESSAGES_TOKEN (a new random one unless already set).
#       Sets LOCAL_SERVICES_URL and LOCAL_SERVICES_PID. Fails when the server does not come up.
#   stop_local_services
#       stops it (SIGTERM, then waits for it), when it was started.

start_local_services() {
  local server=$1
  shift
  local_services_dir=$(mktemp -d)
  if [ -z "${GEMWICK_MESSAGES_TOKEN:-}" ]; then
    # 27 random bytes are 36 characters of Base64, the credential's form.
    GEMWICK_MESSAGES_TOKEN=$(head -c 27 /dev/urandom | base64)
  fi
  export GEMWICK_MESSAGES_TOKEN
  "$server" --listen 127.0.0.1:0 --port-file "$local_services_dir/port" "$@" \
    >"$local_services_dir/out" 2>"$local_services_dir/log" &
  LOCAL_SERVICES_PID=$!
  local tries=0
  until [ -s "$local_services_dir/port" ]; do
    if ! kill -0 "$LOCAL_SERVICES_PID" 2>/dev/null || [ $tries -ge 200 ]; then
      echo "local services: gemwick-devserver did not start:" >&2
      cat "$local_services_dir/log" >&2
      LOCAL_SERVICES_PID=
      return 1
    fi
    sleep 0.05
    tries=$((tries + 1))
  done
  LOCAL_SERVICES_URL="http://127.0.0.1:$(cat "$local_services_dir/port")"
  # The bidder's path names an account of 24 hex digits.
  local account
  account=$(od -An -tx1 -N12 /dev/urandom | tr -d ' \n')
  export GEMWICK_PROXY_URL=$LOCAL_SERVICES_URL
  export GEMWICK_BI_URL=$LOCAL_SERVICES_URL
  export GEMWICK_MESSAGES_URL=$LOCAL_SERVICES_URL
  export GEMWICK_OPENRTB_URL=$LOCAL_SERVICES_URL/api/bid/$account
}

stop_local_services() {
  if [ -n "${LOCAL_SERVICES_PID:-}" ]; then
    kill -TERM "$LOCAL_SERVICES_PID" 2>/dev/null || true
    wait "$LOCAL_SERVICES_PID" 2>/dev/null || true
    LOCAL_SERVICES_PID=
  fi
  if [ -n "${local_services_dir:-}" ]; then
    rm -rf "$local_services_dir"
    local_services_dir=
  fi
}
