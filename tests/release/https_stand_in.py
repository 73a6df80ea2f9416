"""Runs a command while a folder is served over HTTPS, on this machine alone.

    python3 https_stand_in.py OPENSSL FOLDER -- COMMAND [ARGUMENT...]

Makes a fresh self-signed certificate for 127.0.0.1 with OPENSSL, empties
FOLDER and serves whatever is in it when asked, then runs COMMAND with
HTTPS_STAND_IN_URL (the address of FOLDER, https://127.0.0.1:PORT) and
HTTPS_STAND_IN_CERTIFICATE (the certificate, which nothing trusts unless told
to) in its environment. The server listens before COMMAND starts. Exits with
COMMAND's status.
"""

import functools
import http.server
import os
import pathlib
import shutil
import ssl
import subprocess
import sys
import tempfile
import threading


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, format, *args):
        pass


class TlsServer(http.server.ThreadingHTTPServer):
    """Shakes hands in each request's own thread: a client that refuses the
    certificate ends only its own request."""

    def __init__(self, context, folder):
        super().__init__(("127.0.0.1", 0), functools.partial(QuietHandler, directory=folder))
        self.context = context

    def get_request(self):
        connection, address = self.socket.accept()
        return self.context.wrap_socket(connection, server_side=True,
                                        do_handshake_on_connect=False), address

    def finish_request(self, request, client_address):
        try:
            request.do_handshake()
        except (ssl.SSLError, OSError):
            return
        super().finish_request(request, client_address)

    def handle_error(self, request, client_address):
        pass


def main(openssl, folder, command):
    folder = pathlib.Path(folder)
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    with tempfile.TemporaryDirectory() as keys:
        certificate = os.path.join(keys, "certificate.pem")
        key = os.path.join(keys, "key.pem")
        subprocess.run([openssl, "req", "-x509", "-newkey", "ec", "-pkeyopt",
                        "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2",
                        "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                        "-keyout", key, "-out", certificate],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(certificate, key)
        server = TlsServer(context, str(folder))
        thread = threading.Thread(target=server.serve_forever, daemon=True)
        thread.start()
        # A proxy that the environment names would not reach this server.
        environment = dict(os.environ,
                           HTTPS_STAND_IN_URL=f"https://127.0.0.1:{server.server_address[1]}",
                           HTTPS_STAND_IN_CERTIFICATE=certificate,
                           no_proxy="127.0.0.1", NO_PROXY="127.0.0.1")
        try:
            return subprocess.run(command, env=environment).returncode
        finally:
            server.shutdown()
            server.server_close()


if __name__ == "__main__":
    if len(sys.argv) < 5 or sys.argv[3] != "--":
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[4:]))
