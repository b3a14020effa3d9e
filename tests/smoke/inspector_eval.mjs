// Evaluates one expression in the real window's page through WebKit's remote
// inspector (the window started with WEBKIT_INSPECTOR_HTTP_SERVER=host:port)
// and prints the JSON of its value; a promise is awaited. Waits for a target
// whose URL starts with "file:" (the player's page) first.
// Usage: node --experimental-websocket inspector_eval.mjs host:port 'expression'
const [server, expression] = process.argv.slice(2);
const deadline = Date.now() + 60000;
const fail = (why) => { console.error(`inspector_eval: ${why}`); process.exit(1); };

async function pageSocket() {
  while (Date.now() < deadline) {
    try {
      const html = await (await fetch(`http://${server}/`)).text();
      // Each target: its URL, then its "Inspect" button with the socket path.
      const rows = [...html.matchAll(/targeturl">([^<]*)<[\s\S]*?ws=' \+ window\.location\.host \+ '([^']*)'/g)];
      const page = rows.find(([, url]) => url.startsWith('file:'));
      if (page) return `ws://${server}${page[2]}`;
    } catch { /* not listening yet */ }
    await new Promise((r) => setTimeout(r, 500));
  }
  fail('no page target');
}

const ws = new WebSocket(await pageSocket());
setTimeout(() => fail('no answer'), Math.max(1000, deadline - Date.now()));
ws.onmessage = (event) => {
  const msg = JSON.parse(event.data);
  if (msg.method === 'Target.targetCreated' && msg.params.targetInfo.type === 'page') {
    const message = JSON.stringify({ id: 1, method: 'Runtime.evaluate',
      params: { expression, awaitPromise: true, returnByValue: true } });
    ws.send(JSON.stringify({ id: 1, method: 'Target.sendMessageToTarget',
      params: { targetId: msg.params.targetInfo.targetId, message } }));
  } else if (msg.method === 'Target.dispatchMessageFromTarget') {
    const reply = JSON.parse(msg.params.message);
    if (reply.id !== 1) return;
    if (reply.error || reply.result.wasThrown) fail(JSON.stringify(reply));
    console.log(JSON.stringify(reply.result.result.value));
    process.exit(0);
  }
};
