-- The stock of a stored powder is changed by the stock procedures alone, and prices stay with
-- the members who may see them: saving a powder keeps the stock and average price the backend
-- holds, a direct write of the table cannot change them either, and a member without the
-- price right neither sets a price nor moves the average with a purchase.

create or replace function public.save_company_record(resource text, record_data jsonb)
returns jsonb
language plpgsql
security definer
set search_path = public
as $$
declare
  v_company uuid;
  v_id uuid;
  v_stored_company uuid;
  v_internal boolean;
  v_stored_internal boolean;
  v_order uuid;
begin
  if jsonb_typeof(record_data) is distinct from 'object' then
    raise exception 'Nieprawidłowe dane rekordu.' using errcode = '22023', detail = 'invalid_record';
  end if;
  if resource is null or resource not in ('orders', 'customers', 'powders', 'quality_issues') then
    raise exception 'Nieznany rodzaj rekordów: %.', resource
      using errcode = '22023', detail = 'unknown_resource';
  end if;
  v_company := private.json_uuid(record_data, 'company_id');
  v_id := private.json_uuid(record_data, 'id');
  if v_company is null or v_id is null then
    raise exception 'Rekord nie ma identyfikatora firmy lub własnego.'
      using errcode = '22023', detail = 'missing_id';
  end if;
  perform private.require_permission(v_company);

  execute format('select company_id from public.%I where id = $1 for update', resource)
    into v_stored_company using v_id;
  if v_stored_company is not null and v_stored_company <> v_company then
    raise exception 'Rekord należy do innej lakierni.'
      using errcode = '42501', detail = 'foreign_record';
  end if;

  case resource
    when 'customers' then
      perform private.require_permission(v_company, 'can_manage_customers');
    when 'powders' then
      perform private.require_permission(v_company, 'can_manage_inventory');
      -- Stock and the average price of a stored powder move only through the stock
      -- procedures: a copy edited elsewhere must not put back what they changed since.
      if v_stored_company is not null then
        record_data := record_data - 'quantity_kg' - 'unit_cost';
      elsif not private.has_permission(v_company, 'can_view_prices') then
        record_data := record_data - 'unit_cost';
      end if;
    when 'orders' then
      select o.is_internal into v_internal from public.orders o where o.id = v_id;
      perform private.require_order_edit(v_company,
        coalesce(v_internal, false) or coalesce((record_data ->> 'is_internal')::boolean, false));
    when 'quality_issues' then
      v_order := private.json_uuid(record_data, 'order_id');
      select o.is_internal into v_internal
      from public.orders o where o.id = v_order and o.company_id = v_company;
      if not found then
        raise exception 'Nie znaleziono zlecenia.' using errcode = 'P0002', detail = 'order_not_found';
      end if;
      -- A stored defect is also changed under the rights of the order it hangs on now.
      select o.is_internal into v_stored_internal
      from public.quality_issues q join public.orders o on o.id = q.order_id
      where q.id = v_id;
      perform private.require_order_edit(v_company,
        coalesce(v_internal, false) or coalesce(v_stored_internal, false));
  end case;

  return private.upsert_row(format('public.%I', resource)::regclass, record_data);
end;
$$;

create or replace function public.record_powder_purchase(operation_id uuid,
  target_company_id uuid, target_powder_id uuid, delivered_quantity_kg numeric,
  purchase_unit_cost numeric default null, supplier_name text default '', invoice_number text default '',
  source_filename text default '')
returns jsonb
language plpgsql
security definer
set search_path = public
as $$
declare
  v_op uuid := operation_id;
  v_previous jsonb;
  v_powder public.powders;
  v_quantity numeric;
  v_note text;
  v_cost numeric := purchase_unit_cost;
begin
  v_previous := private.previous_operation(v_op, 'record_powder_purchase');
  if v_previous is not null then
    return v_previous;
  end if;
  v_powder := private.lock_powder_for_inventory(target_company_id, target_powder_id);
  -- A member who may not see prices sends none and books the delivery at the average the
  -- powder has, which leaves the average as it is; a price such a member sends is ignored.
  if not private.has_permission(v_powder.company_id, 'can_view_prices') then
    v_cost := coalesce(v_powder.unit_cost, 0);
  end if;
  if delivered_quantity_kg is null or delivered_quantity_kg <= 0
     or delivered_quantity_kg = 'NaN'::numeric
     or v_cost is null or v_cost < 0 or v_cost = 'NaN'::numeric then
    raise exception 'Ilość musi być dodatnia, a cena nie może być ujemna.'
      using errcode = 'P0001', detail = 'invalid_purchase';
  end if;

  v_previous := private.claim_operation(v_op, 'record_powder_purchase', v_powder.company_id);
  if v_previous is not null then
    return v_previous;
  end if;

  v_quantity := greatest(v_powder.quantity_kg, 0) + delivered_quantity_kg;
  update public.powders set
    quantity_kg = v_quantity,
    unit_cost = round((greatest(quantity_kg, 0) * coalesce(unit_cost, 0)
                       + delivered_quantity_kg * v_cost) / v_quantity, 6)
  where id = v_powder.id
  returning * into v_powder;

  insert into public.powder_purchases (company_id, powder_id, operation_id, delivered_quantity_kg,
    purchase_unit_cost, supplier_name, invoice_number, source_filename)
  values (v_powder.company_id, v_powder.id, v_op, delivered_quantity_kg, v_cost,
          btrim(coalesce(supplier_name, '')), btrim(coalesce(invoice_number, '')),
          btrim(coalesce(source_filename, '')));

  v_note := nullif(concat_ws(' • ', nullif(btrim(coalesce(supplier_name, '')), ''),
                             nullif(btrim(coalesce(invoice_number, '')), ''),
                             nullif(btrim(coalesce(source_filename, '')), '')), '');
  insert into public.inventory_movements (company_id, powder_id, movement_type,
    quantity_delta_kg, note, operation_id)
  values (v_powder.company_id, v_powder.id, 'delivery', delivered_quantity_kg, v_note, v_op);

  return private.finish_operation(v_op, jsonb_build_object(
    'operation_id', v_op, 'powder_id', v_powder.id, 'quantity_kg', v_powder.quantity_kg,
    'unit_cost', v_powder.unit_cost));
end;
$$;

-- Direct writes of the table (a member's own REST call, not a procedure of the database
-- owner) keep the stored stock and average price; a new row of a member without the price
-- right starts without one.
create or replace function private.guard_powder_stock()
returns trigger
language plpgsql
set search_path = public
as $$
begin
  if current_user <> 'authenticated' then
    return new;
  end if;
  if tg_op = 'UPDATE' then
    new.quantity_kg := old.quantity_kg;
    new.unit_cost := old.unit_cost;
  elsif not private.has_permission(new.company_id, 'can_view_prices') then
    new.unit_cost := 0;
  end if;
  return new;
end;
$$;

create trigger powders_guard_stock before insert or update on public.powders
  for each row execute function private.guard_powder_stock();
