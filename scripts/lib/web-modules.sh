# The browser tests' modules from npm (puppeteer-core, and peer, the signaling server
# the online tests run), for the scripts that use them (scripts/test-web,
# scripts/test-windows). Sourced.
#
#   web_modules ROOT   installs them into ROOT/tests/web/node_modules with npm ci, only
#                      when the lock file (or node) changed since the last install; the
#                      downloads are cached outside the checkout.
web_modules() {
  local web=$1/tests/web
  local stamp=$web/node_modules/.daxo-installed
  local want
  want="$(sha256sum "$web/package-lock.json" | cut -d' ' -f1) node $(node --version)"
  [[ -f $stamp && $(cat "$stamp") == "$want" ]] && return 0
  echo "== puppeteer-core and peer from npm"
  (cd "$web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --prefer-offline \
     --cache "${XDG_CACHE_HOME:-$HOME/.cache}/daxo/npm")
  echo "$want" >"$stamp"
}
