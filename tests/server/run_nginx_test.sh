#!/usr/bin/env bash
# Serves server/ with the repository's nginx configuration on 127.0.0.1 and plays the game against it:
# the ads configuration must update and the next promotion record must arrive with its pictures.
# Usage: run_nginx_test.sh CHAINSHOT_BINARY SOURCE_DIR
set -euo pipefail
chainshot=$1
source_dir=$2
nginx=$(command -v nginx || echo /usr/sbin/nginx)
[ -x "$nginx" ] || { echo "nginx is not installed (tools/install-deps.sh installs it)"; exit 1; }

work=$(mktemp -d)
trap '[ -f "$work/nginx.pid" ] && kill "$(cat "$work/nginx.pid")" 2>/dev/null; rm -rf "$work"' EXIT
port=$(shuf -i 20000-60000 -n 1)
server="http://127.0.0.1:$port"

# The served folder, with the records' addresses on this server and the shipped promotion pictures.
cp -r "$source_dir/server/www" "$work/www"
mkdir -p "$work/www/spread/pictures"
pictures="$source_dir/assets/pictures/spread"
cp "$pictures/promo_icon.png" "$work/www/spread/pictures/marble_icon.png"
cp "$pictures/promo_cover_en.png" "$work/www/spread/pictures/marble_cover_en.png"
cp "$pictures/promo_cover_zh.png" "$work/www/spread/pictures/marble_cover_zh.png"
sed -i "s|https://chainshot.example.com|$server|g" "$work"/www/spread/*.json
chmod -R a+rX "$work"

sed -e "s|listen 80;|listen 127.0.0.1:$port;|" -e "s|root /srv/chainshot/www;|root $work/www;|" \
  "$source_dir/server/nginx/chainshot.conf" >"$work/chainshot.conf"
cat >"$work/nginx.conf" <<CONF
worker_processes 1;
pid $work/nginx.pid;
error_log $work/error.log;
events {}
http {
    access_log $work/access.log;
    client_body_temp_path $work/body;
    proxy_temp_path $work/proxy;
    fastcgi_temp_path $work/fastcgi;
    uwsgi_temp_path $work/uwsgi;
    scgi_temp_path $work/scgi;
    include $work/chainshot.conf;
}
CONF
"$nginx" -p "$work" -c "$work/nginx.conf" -e "$work/error.log" ||
  { echo "nginx did not start on $server"; cat "$work/error.log"; exit 1; }
for _ in $(seq 50); do curl -s -o /dev/null "$server/ads/update.php" && break; sleep 0.1; done

# The query never names another file: a step that is not a number gets the latest record.
curl -sf "$server/spread/update.php?spreadStep=../ads/update" | grep -q '"step": *2' ||
  { echo "a bad spreadStep did not fall back to latest.json"; exit 1; }

"$chainshot" --headless --scenario "$source_dir/tests/server/promotion.json" --server "$server" \
  --data-dir "$work/data" >"$work/trace.txt"
fail=0
expect() {
  grep -qF -- "$1" "$work/trace.txt" || { echo "missing from the trace: $1"; fail=1; }
}
expect "ads/update.php?appid=com.chainshot.game&platform=android -> 200"
expect "ads configuration updated to version 2"
expect "spread/update.php?marketId=googleplay&spreadStep=1 -> 200"
expect "now promoting \"Marble Maze\" (step 2)"
for picture in marble_icon marble_cover_en marble_cover_zh; do
  expect "spread/pictures/$picture.png -> 200"
done
if [ $fail -ne 0 ]; then
  cat "$work/trace.txt"
  cat "$work/error.log"
  exit 1
fi
echo "ads configuration and promotion record served by nginx on $server"
