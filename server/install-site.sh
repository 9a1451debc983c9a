#!/usr/bin/env bash
# Installs Chainshot's server side on a Debian server with nginx (docs/server.md): the answer files of
# server/www/ under /srv/chainshot/www, the promotion pictures given, and the nginx site for the address
# the game is built with (its server_name, and the records' picture addresses, become that address).
# Usage: sudo server/install-site.sh ADDRESS [PICTURE.png|.jpg ...]   e.g. https://games.example.org
# CHAINSHOT_ROOT, CHAINSHOT_SITES, CHAINSHOT_LISTEN and CHAINSHOT_RELOAD change where it installs, the
# listen directive and the reload command (for a test on a nginx of its own).
set -euo pipefail
usage="usage: install-site.sh http(s)://HOST[:PORT] [PICTURE ...]"
address=${1:?$usage}
shift
root=${CHAINSHOT_ROOT:-/srv/chainshot}
sites=${CHAINSHOT_SITES:-/etc/nginx/sites-enabled}
here=$(cd "$(dirname "$0")" && pwd)

case $address in
  http://* | https://*) ;;
  *) echo "$usage" >&2; exit 2 ;;
esac
address=${address%/}
authority=${address#*://}
if [[ $authority == */* || -z $authority || $authority == *[!A-Za-z0-9.:-]* ]]; then
  echo "install-site.sh: give the server's address alone (scheme, host, optional port), not $address" >&2
  exit 2
fi
host=${authority%%:*}
port=80
[[ $authority == *:* ]] && port=${authority##*:}
# Without a port the site listens on 80; TLS (certbot) adds 443 to it.
listen=${CHAINSHOT_LISTEN:-$port}

for picture in "$@"; do
  case ${picture,,} in
    *.png | *.jpg | *.jpeg) ;;
    *) echo "install-site.sh: $picture is no PNG or JPEG picture; only those are served" >&2; exit 2 ;;
  esac
  [ -f "$picture" ] || { echo "install-site.sh: no file $picture" >&2; exit 2; }
done

# Files published earlier are kept: a second run changes no record or picture already there.
install -d "$root"
cp -rn "$here/www" "$root/"
install -d "$root/www/spread/pictures"
for picture in "$@"; do cp "$picture" "$root/www/spread/pictures/"; done
sed -i "s|https://chainshot.example.com|$address|g" "$root"/www/spread/*.json
chmod -R a+rX "$root/www"

# The game's requests name this host: nginx picks the site by it, also beside Debian's default site.
install -d "$sites"
sed -e "s|listen 80;|listen $listen;|" -e "s|server_name chainshot.example.com;|server_name $host;|" \
  -e "s|root /srv/chainshot/www;|root $root/www;|" "$here/nginx/chainshot.conf" >"$sites/chainshot.conf"
eval "${CHAINSHOT_RELOAD:-nginx -t && systemctl reload nginx}"
echo "Chainshot's server side is served for $address from $root/www"
