#!/usr/bin/env bash
# Follows docs/server.md on a nginx of its own on 127.0.0.1: its install command (taken from the document)
# sets the site up beside a copy of Debian's default site, the pictures are served only as PNG or JPEG and
# never through a symbolic link, and the game played against it updates its ads configuration and gets the
# next promotion record with its pictures.
# Usage: run_nginx_test.sh CHAINSHOT_BINARY SOURCE_DIR
set -euo pipefail
chainshot=$1
source_dir=$2
nginx=$(command -v nginx || echo /usr/sbin/nginx)
[ -x "$nginx" ] || { echo "nginx is not installed (tools/install-deps.sh installs it)"; exit 1; }

work=$(mktemp -d)
chmod a+rx "$work"  # nginx's workers run as another user
trap '[ -f "$work/nginx.pid" ] && kill "$(cat "$work/nginx.pid")" 2>/dev/null; rm -rf "$work"' EXIT
port=$(shuf -i 20000-60000 -n 1)
server="http://127.0.0.1:$port"
fail=0
check() {  # check WHAT EXPECTED ACTUAL
  [ "$2" = "$3" ] || { echo "$1: expected $2, got $3"; fail=1; }
}

# The document's install command, word for word but for the address, where it installs and the reload,
# run from a folder that has the repository's server/ and the publisher's pictures.
install_line=$(grep -E '^    sudo server/install-site\.sh ' "$source_dir/docs/server.md" | head -n 1 || true)
[ -n "$install_line" ] || { echo "docs/server.md shows no 'sudo server/install-site.sh' command"; exit 1; }
grep -qF 'https://games.example.org' <<<"$install_line" ||
  { echo "the install command names no https://games.example.org: $install_line"; exit 1; }
ln -s "$source_dir/server" "$work/server"
mkdir "$work/my-pictures"
pictures="$source_dir/assets/pictures/spread"
cp "$pictures/promo_icon.png" "$work/my-pictures/marble_icon.png"
cp "$pictures/promo_cover_en.png" "$work/my-pictures/marble_cover_en.png"
cp "$pictures/promo_cover_zh.png" "$work/my-pictures/marble_cover_zh.png"
command=${install_line#    sudo }
command=${command//https:\/\/games.example.org/$server}
(
  cd "$work"
  export CHAINSHOT_ROOT="$work/srv" CHAINSHOT_SITES="$work/sites" CHAINSHOT_LISTEN="127.0.0.1:$port"
  export CHAINSHOT_RELOAD=true
  eval "$command"
) || { echo "the install command failed: $command"; exit 1; }
[ -f "$work/srv/www/spread/pictures/marble_icon.png" ] || { echo "the pictures were not installed"; exit 1; }

# Debian's default site, as the package enables it, on the same port: the game's requests must still
# reach Chainshot's site.
mkdir -p "$work/html"
default_site=/etc/nginx/sites-available/default
if [ -f "$default_site" ]; then
  sed -e "s|listen 80 default_server;|listen 127.0.0.1:$port default_server;|" -e '/listen \[::\]:80/d' \
    -e "s|root /var/www/html;|root $work/html;|" "$default_site" >"$work/default"
else
  # shellcheck disable=SC2016  # nginx's own variables, written as they are
  printf 'server {\n listen 127.0.0.1:%s default_server;\n root %s/html;\n server_name _;\n location / { try_files $uri $uri/ =404; }\n}\n' \
    "$port" "$work" >"$work/default"
fi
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
    include $work/default;
    include $work/sites/*.conf;
}
CONF
"$nginx" -t -q -p "$work" -c "$work/nginx.conf" -e "$work/error.log" ||
  { echo "nginx -t refuses the installed site"; cat "$work/error.log"; exit 1; }
"$nginx" -p "$work" -c "$work/nginx.conf" -e "$work/error.log" ||
  { echo "nginx did not start on $server"; cat "$work/error.log"; exit 1; }
for _ in $(seq 50); do curl -s -o /dev/null "$server/" && break; sleep 0.1; done
status() { curl -s -o /dev/null -w '%{http_code}' "$@"; }

check "the ads configuration" 200 "$(status "$server/ads/update.php?appid=x&platform=android")"
check "the ads configuration by another name of the host" 404 \
  "$(status -H 'Host: other.example.org' "$server/ads/update.php")"
# The query never names another file: a step that is not a number gets the latest record.
curl -sf "$server/spread/update.php?spreadStep=../ads/update" | grep -q '"step": *2' ||
  { echo "a bad spreadStep did not fall back to latest.json"; fail=1; }
curl -sf "$server/spread/update.php?spreadStep=1" | grep -qF "$server/spread/pictures/marble_icon.png" ||
  { echo "the record's pictures are not on this server"; fail=1; }

# Pictures only, and never through a link: a text file, a link to a file outside, a link to a picture, a
# picture in a linked folder.
served="$work/srv/www/spread/pictures"
echo "not a picture" >"$served/notes.txt"
echo "secret" >"$work/secret.txt"
ln -s "$work/secret.txt" "$served/secret.png"
ln -s "$served/marble_icon.png" "$served/linked.png"
mkdir "$work/elsewhere" && cp "$served/marble_icon.png" "$work/elsewhere/icon.png"
ln -s "$work/elsewhere" "$served/folder"
check "a PNG picture" 200 "$(status "$server/spread/pictures/marble_icon.png")"
check "its type" image/png "$(curl -s -o /dev/null -w '%{content_type}' "$server/spread/pictures/marble_icon.png")"
check "a text file among the pictures" 404 "$(status "$server/spread/pictures/notes.txt")"
check "a record file through the pictures" 404 "$(status "$server/spread/pictures/../latest.json")"
for link in secret.png linked.png folder/icon.png; do
  code=$(status "$server/spread/pictures/$link")
  [ "$code" = 403 ] || [ "$code" = 404 ] || { echo "the link spread/pictures/$link is served ($code)"; fail=1; }
done
check "the folder itself" 404 "$(status "$server/spread/")"
rm "$served/notes.txt" "$served/secret.png" "$served/linked.png" "$served/folder"

"$chainshot" --headless --scenario "$source_dir/tests/server/promotion.json" --server "$server" \
  --data-dir "$work/data" >"$work/trace.txt"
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
echo "docs/server.md's setup serves the ads configuration, the promotion record and its pictures on $server"
