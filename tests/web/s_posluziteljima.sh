#!/usr/bin/env bash
# Runs a command with real upload servers on 127.0.0.1: sshd (SFTP), vsftpd
# with explicit TLS and one without TLS, Apache's WebDAV module (it answers a
# PUT into a missing folder with 409, as WebDAV demands; nginx answers 500),
# nginx (HTTP(S) PUT, fixed statuses) and a small HTTPS endpoint for the cloud
# upload. Ports are picked free at start,
# certificates come from a throw-away CA made here; everything is stopped and
# removed afterwards. The command gets the servers' data in BRIVO_WEB_*.
#   s_posluziteljima.sh <command> [args...]
set -euo pipefail

OVDJE="$(cd "$(dirname "$0")" && pwd)"
PY=/usr/bin/python3
KORISNIK=brivotest

# One run at a time on a machine: every run gives the test user a new password.
exec 9>/tmp/brivo-web-posluzitelji.lock
flock 9

T="$(mktemp -d /tmp/brivo-web.XXXXXX)"
chmod 755 "$T"
PIDOVI=()

zaustavi() {
  local p
  for p in "${PIDOVI[@]}"; do
    kill "$p" 2>/dev/null || true
  done
  for p in "${PIDOVI[@]}"; do
    wait "$p" 2>/dev/null || true
  done
  rm -rf "$T"
  # Outside a run nobody can log in as the test user.
  if id "$KORISNIK" >/dev/null 2>&1; then
    usermod -L "$KORISNIK" 2>/dev/null || true
  fi
}
trap zaustavi EXIT

for alat in /usr/sbin/sshd /usr/sbin/vsftpd /usr/sbin/nginx /usr/sbin/apache2 /usr/bin/htpasswd /usr/bin/openssl /usr/bin/ssh-keygen "$PY"; do
  if [ ! -x "$alat" ]; then
    echo "s_posluziteljima: $alat is missing (scripts/install-deps.sh)" >&2
    exit 1
  fi
done
if [ "$(id -u)" -ne 0 ]; then
  echo "s_posluziteljima: needs root (test user, sshd, vsftpd)" >&2
  exit 1
fi

# Free ports: one each, and a run of ten for the passive FTP data connections.
read -r P_SSH P_FTPS P_FTP P_HTTPS P_HTTP P_CLOUD P_DAV P_SSH2 P_FTPS2 PASV_OD < <("$PY" - <<'EOF'
import socket, random
drzi = []
def slobodan():
    s = socket.socket(); s.bind(("127.0.0.1", 0)); drzi.append(s); return s.getsockname()[1]
porti = [slobodan() for _ in range(9)]
while True:
    od = random.randrange(20000, 60000)
    try:
        niz = []
        for p in range(od, od + 10):
            s = socket.socket(); s.bind(("127.0.0.1", p)); niz.append(s)
        drzi.extend(niz)
        break
    except OSError:
        for s in niz: s.close()
print(*porti, od)
EOF
)
PASV_DO=$((PASV_OD + 9))

# The test user that sshd and vsftpd log in; its password is new on every run.
if ! id "$KORISNIK" >/dev/null 2>&1; then
  useradd -m -d "/home/$KORISNIK" -s /bin/bash "$KORISNIK"
fi
LOZINKA="Lz-$("$PY" -c 'import secrets; print(secrets.token_hex(10))')"
echo "$KORISNIK:$LOZINKA" | chpasswd
DAV_KORISNIK=davkorisnik
DAV_LOZINKA="Dv-$("$PY" -c 'import secrets; print(secrets.token_hex(10))')"
TOKEN="Tk-$("$PY" -c 'import secrets; print(secrets.token_hex(12))')"

# Throw-away CA and a server certificate for 127.0.0.1 only, so that the name
# "localhost" does not match it.
mkdir -p "$T/pki"
(
  cd "$T/pki"
  openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.crt -days 2 -subj "/CN=Brivo test CA" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
  openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj "/CN=127.0.0.1" 2>/dev/null
  printf 'subjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n' > ext.cnf
  openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -out server.crt -days 2 \
    -extfile ext.cnf 2>/dev/null
  chmod 644 server.key
)

mkdir -p "$T/up/sftp" "$T/up/ftps" "$T/logovi"
chown "$KORISNIK:" "$T/up/sftp" "$T/up/ftps"

# --- sshd
mkdir -p /run/sshd "$T/sshd"
ssh-keygen -q -t ed25519 -N '' -f "$T/sshd/kljuc_ed25519"
ssh-keygen -q -t rsa -b 2048 -N '' -f "$T/sshd/kljuc_rsa"
cat > "$T/sshd/sshd_config" <<EOF
Port $P_SSH
ListenAddress 127.0.0.1
HostKey $T/sshd/kljuc_ed25519
HostKey $T/sshd/kljuc_rsa
PidFile $T/sshd/sshd.pid
PasswordAuthentication yes
KbdInteractiveAuthentication no
PubkeyAuthentication no
UsePAM no
PermitRootLogin no
AllowUsers $KORISNIK
StrictModes no
X11Forwarding no
AllowTcpForwarding no
PrintMotd no
LogLevel VERBOSE
Subsystem sftp internal-sftp
EOF
/usr/sbin/sshd -D -E "$T/logovi/sshd.log" -f "$T/sshd/sshd_config" &
PIDOVI+=($!)
# A second sshd with host keys of its own: the same server "after a reinstall".
mkdir -p "$T/sshd2"
ssh-keygen -q -t ed25519 -N '' -f "$T/sshd2/kljuc_ed25519"
sed -e "s|^Port .*|Port $P_SSH2|" -e "s|$T/sshd/|$T/sshd2/|" -e "/kljuc_rsa/d" "$T/sshd/sshd_config" > "$T/sshd2/sshd_config"
/usr/sbin/sshd -D -E "$T/logovi/sshd2.log" -f "$T/sshd2/sshd_config" &
PIDOVI+=($!)

# --- vsftpd: explicit TLS demanding session reuse on data connections (its
# default), explicit TLS without that demand, and one without TLS
vsftpd_conf() {  # name port ssl [extra line]
  mkdir -p "$T/$1/prazno"
  cat > "$T/$1/vsftpd.conf" <<EOF
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=$2
background=NO
anonymous_enable=NO
local_enable=YES
write_enable=YES
local_umask=022
chroot_local_user=NO
pasv_enable=YES
pasv_address=127.0.0.1
pasv_min_port=$PASV_OD
pasv_max_port=$PASV_DO
connect_from_port_20=NO
port_enable=NO
secure_chroot_dir=$T/$1/prazno
pam_service_name=vsftpd
seccomp_sandbox=NO
xferlog_enable=YES
log_ftp_protocol=YES
vsftpd_log_file=$T/logovi/$1.log
EOF
  if [ "$3" = da ]; then
    cat >> "$T/$1/vsftpd.conf" <<EOF
ssl_enable=YES
allow_anon_ssl=NO
force_local_logins_ssl=YES
force_local_data_ssl=YES
ssl_tlsv1=YES
ssl_sslv2=NO
ssl_sslv3=NO
ssl_ciphers=HIGH
rsa_cert_file=$T/pki/server.crt
rsa_private_key_file=$T/pki/server.key
${4:-}
EOF
  fi
}
vsftpd_conf vsftpd "$P_FTPS" da
vsftpd_conf vsftpd_bez_tls "$P_FTP" ne
vsftpd_conf vsftpd_bez_nastavka "$P_FTPS2" da require_ssl_reuse=NO
/usr/sbin/vsftpd "$T/vsftpd/vsftpd.conf" &
PIDOVI+=($!)
/usr/sbin/vsftpd "$T/vsftpd_bez_tls/vsftpd.conf" &
PIDOVI+=($!)
/usr/sbin/vsftpd "$T/vsftpd_bez_nastavka/vsftpd.conf" &
PIDOVI+=($!)

# --- nginx: WebDAV and PUT over TLS, plain HTTP for the unencrypted cases
N="$T/nginx"
mkdir -p "$N/tmp" "$N/dav/dav" "$N/dav/bearer" "$N/dav/otvoreno"
htpasswd -bc "$N/htpasswd" "$DAV_KORISNIK" "$DAV_LOZINKA" 2>/dev/null
chown -R www-data: "$N/dav" "$N/tmp"
cat > "$N/nginx.conf" <<EOF
load_module /usr/lib/nginx/modules/ngx_http_dav_ext_module.so;
worker_processes 1;
pid $N/nginx.pid;
error_log $T/logovi/nginx-error.log info;
daemon off;
user www-data;
events { worker_connections 64; }
http {
    access_log $T/logovi/nginx-access.log;
    client_body_temp_path $N/tmp/body;
    proxy_temp_path       $N/tmp/proxy;
    fastcgi_temp_path     $N/tmp/fastcgi;
    uwsgi_temp_path       $N/tmp/uwsgi;
    scgi_temp_path        $N/tmp/scgi;
    client_max_body_size 20m;
    map \$http_authorization \$bearer_ok { default 0; "Bearer $TOKEN" 1; }
    server {
        listen 127.0.0.1:$P_HTTPS ssl;
        server_name 127.0.0.1;
        ssl_certificate     $T/pki/server.crt;
        ssl_certificate_key $T/pki/server.key;
        ssl_protocols TLSv1.2 TLSv1.3;
        location /dav/ {
            root $N/dav;
            auth_basic "brivo";
            auth_basic_user_file $N/htpasswd;
            dav_methods PUT DELETE MKCOL COPY MOVE;
            dav_ext_methods PROPFIND OPTIONS;
            dav_access user:rw group:r all:r;
        }
        location /bearer/ {
            if (\$bearer_ok = 0) { return 401; }
            root $N/dav;
            dav_methods PUT;
            dav_access user:rw group:r all:r;
        }
        location /s301/ { return 301 https://127.0.0.1:$P_HTTPS/dav/; }
        location /s403/ { return 403; }
        location /s418/ { return 418; }
        location /s500/ { return 500; }
        location /s503/ { return 503; }
        location /s507/ { return 507; }
    }
    server {
        listen 127.0.0.1:$P_HTTP;
        server_name 127.0.0.1;
        location /otvoreno/ {
            root $N/dav;
            dav_methods PUT;
            dav_access user:rw group:r all:r;
        }
    }
}
EOF
/usr/sbin/nginx -e "$T/logovi/nginx-error.log" -p "$N" -c "$N/nginx.conf" &
PIDOVI+=($!)

# --- Apache with WebDAV over TLS
A="$T/apache"
M=/usr/lib/apache2/modules
mkdir -p "$A/dav/mapa" "$A/lock" "$A/run"
htpasswd -bc "$A/htpasswd" "$DAV_KORISNIK" "$DAV_LOZINKA" 2>/dev/null
chown -R www-data: "$A/dav" "$A/lock"
cat > "$A/httpd.conf" <<EOF
LoadModule mpm_prefork_module $M/mod_mpm_prefork.so
LoadModule authn_core_module $M/mod_authn_core.so
LoadModule authn_file_module $M/mod_authn_file.so
LoadModule authz_core_module $M/mod_authz_core.so
LoadModule authz_user_module $M/mod_authz_user.so
LoadModule auth_basic_module $M/mod_auth_basic.so
LoadModule dav_module $M/mod_dav.so
LoadModule dav_fs_module $M/mod_dav_fs.so
LoadModule socache_shmcb_module $M/mod_socache_shmcb.so
LoadModule ssl_module $M/mod_ssl.so
ServerName 127.0.0.1
Listen 127.0.0.1:$P_DAV
PidFile $A/run/httpd.pid
DefaultRuntimeDir $A/run
Mutex file:$A/run default
ErrorLog $T/logovi/apache-error.log
LogFormat "%h %l %u %t \"%r\" %>s %b" obican
CustomLog $T/logovi/apache-access.log obican
User www-data
Group www-data
StartServers 1
MinSpareServers 1
MaxSpareServers 2
DocumentRoot $A/dav
DavLockDB $A/lock/DavLock
SSLEngine on
SSLCertificateFile $T/pki/server.crt
SSLCertificateKeyFile $T/pki/server.key
SSLSessionCache none
<Directory $A/dav>
    Dav On
    AuthType Basic
    AuthName brivo
    AuthUserFile $A/htpasswd
    Require valid-user
</Directory>
EOF
# Its own session: on stopping, Apache signals its whole process group.
setsid /usr/sbin/apache2 -D FOREGROUND -f "$A/httpd.conf" 2>>"$T/logovi/apache-error.log" &
PIDOVI+=($!)

# --- the cloud upload endpoint
mkdir -p "$T/cloud"
BRIVO_CLOUD_TOKEN="$TOKEN" "$PY" "$OVDJE/cloud_posluzitelj.py" "$P_CLOUD" "$T/pki/server.crt" "$T/pki/server.key" \
  "$T/cloud" 2>>"$T/logovi/cloud.log" &
PIDOVI+=($!)

cekaj_port() {
  local i
  for i in $(seq 1 200); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; then
      return 0
    fi
    sleep 0.05
  done
  echo "s_posluziteljima: nothing listens on port $1 ($2); logs:" >&2
  cat "$T"/logovi/* >&2 2>/dev/null || true
  return 1
}
cekaj_port "$P_SSH" sshd
cekaj_port "$P_SSH2" "second sshd"
cekaj_port "$P_FTPS" vsftpd
cekaj_port "$P_FTP" "vsftpd without TLS"
cekaj_port "$P_FTPS2" "vsftpd without session reuse"
cekaj_port "$P_HTTPS" nginx
cekaj_port "$P_HTTP" nginx
cekaj_port "$P_CLOUD" "cloud endpoint"
cekaj_port "$P_DAV" apache

export BRIVO_WEB_T="$T" BRIVO_WEB_CA="$T/pki/ca.crt" BRIVO_WEB_LOGOVI="$T/logovi"
export BRIVO_WEB_KORISNIK="$KORISNIK" BRIVO_WEB_LOZINKA="$LOZINKA" BRIVO_WEB_UPLOAD="$T/up"
export BRIVO_WEB_SSH_PORT="$P_SSH" BRIVO_WEB_SSH_KLJUC="$T/sshd/kljuc_ed25519.pub" BRIVO_WEB_SSH_RSA="$T/sshd/kljuc_rsa.pub"
export BRIVO_WEB_SSH2_PORT="$P_SSH2" BRIVO_WEB_SSH2_KLJUC="$T/sshd2/kljuc_ed25519.pub"
export BRIVO_WEB_FTPS_PORT="$P_FTPS" BRIVO_WEB_FTP_PORT="$P_FTP" BRIVO_WEB_FTPS2_PORT="$P_FTPS2"
export BRIVO_WEB_HTTPS_PORT="$P_HTTPS" BRIVO_WEB_HTTP_PORT="$P_HTTP" BRIVO_WEB_DAV_DIR="$N/dav"
export BRIVO_WEB_DAV_KORISNIK="$DAV_KORISNIK" BRIVO_WEB_DAV_LOZINKA="$DAV_LOZINKA" BRIVO_WEB_TOKEN="$TOKEN"
export BRIVO_WEB_CLOUD_PORT="$P_CLOUD" BRIVO_WEB_CLOUD_DIR="$T/cloud"
export BRIVO_WEB_DAV_PORT="$P_DAV" BRIVO_WEB_WEBDAV_DIR="$A/dav"

set +e
"$@"
rc=$?
set -e
exit $rc
