// Both pages of an outbound order. A value goes into its field, which then
// appears; a page without that field takes the value and leaves it out.

function show(id, text) {
  var field = document.getElementById(id);
  if (!field)
    return;
  field.getElementsByTagName('span')[0].textContent = text;
  field.className = 'field shown';
}

function addItem(no, itemNumber, specCode, name, specName, unitPrice, quantity) {
  addRow([no, itemNumber, specCode, name, specName, unitPrice, quantity], [0, 5, 6]);
}

function setBatchNumber(text) { show('batch', text); }
function setOrderNumber(text) { show('number', text); }
function setOutTime(text) { show('date', text); }
function setCustomer(text) { show('customer', text); }
function setReceiver(text) { show('receiver', text); }
function setShopPhone(text) { show('shop-phone', text); }
function setReceiverPhone(text) { show('receiver-phone', text); }
function setAddress(text) { show('address', text); }
function setTips(text) { show('tips', text); }
function setItemCount(text) { show('count', text); }
function setPlatformNumber(text) { show('platform', text); }
function setShopName(text) { show('shop', text); }
