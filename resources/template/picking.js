// Both kinds of pick list.

function addItem(no, locator, itemNumber, specCode, specName, name, uom, lot, quantity) {
  addRow([no, locator, itemNumber, specCode, specName, name, uom, lot, quantity], [0, 8]);
}
function addItem1(text) { setText('number', text); }
function addItem2(text) { setText('outbound-number', text); }
function addItem3(text) { setText('box', text); }
function addItem4(text) { setText('owner', text); }
function addItem5(text) { setText('freight-number', text); }
function addItem6(text) { setText('tips', text); }
function addItem7(text) { setText('print-time', text); }
function addItem8(text) { setText('creation-time', text); }
function addItem9(text) {
  setText('barcode', '*' + text + '*');
  setText('barcode-text', text);
}
function setItemCount(text) { setText('item-count', text); }
function setFreightNumberList(text) { setText('freight-list', text); }
